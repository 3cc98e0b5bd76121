// The start-up's engine filters: the set-up INI's models that the engine
// does not list are dropped, then those none of whose drivers the engine
// offers; the common INI's groups keep the engine's models, and the set-up
// INI's model-name list is rebuilt from what is left.
#pragma once

#include <string>
#include <vector>

class CEngineGate;

struct EngineFilterReport {
  // Whether the engine answered "Model List", and with what.
  bool modelListAnswered = false;
  std::vector<std::u16string> engineModels;
  struct ModelCheck {
    std::u16string model;
    bool asked = false;  // false: no printer could be chosen, the model stays
    size_t pdlCount = 0;
    bool dropped = false;
  };
  std::vector<ModelCheck> checks;
};

// Asks the request document through the reply-size protocol: a first call
// without a buffer that must answer FALSE with a size, then one with a
// zeroed buffer two bytes larger that must answer TRUE. Empty otherwise.
std::u16string AskEngine(CEngineGate& gate, const std::u16string& request);

// Filters gINIFile's models (and gCommonINIFile's groups) by the engine.
EngineFilterReport FilterByEngine(CEngineGate& gate);
