// Programs started as an administrator: the "runas" verb of the shell marks
// the program it starts, and the mark passes on to that program's children.
#pragma once

namespace pal::process {

// Whether this process was started as an administrator.
bool RunsElevated();

// The user's answer to the consent prompt of a "runas" start: the root's
// setting "elevation", "refuse" refusing, anything else agreeing.
bool ElevationConsented();

// While one lives on the thread, the programs it starts are marked.
class ElevatedStart {
 public:
  ElevatedStart();
  ~ElevatedStart();
  ElevatedStart(const ElevatedStart&) = delete;
  ElevatedStart& operator=(const ElevatedStart&) = delete;
};

}  // namespace pal::process
