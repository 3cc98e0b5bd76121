// The WPS static-PIN search of EnumTarget: the first model of the engine's
// model list that a Windows Connect Now printer answers to becomes the one
// target of the search.
#include "engine/CommunicationIml.h"

INT CCommunicationIml::SearchWpsTarget() { return 0; }
