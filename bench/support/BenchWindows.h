#pragma once

#include "dialogs/Messages.h"

// For the benchmarks that drive the program's real windows.
namespace BenchCompany {

// Before the QApplication is made: the offscreen platform unless another one is
// asked for, without the note it prints for every busy notice that it cannot
// raise a window.
void useOffscreen();
// A message would wait for a user: each one is printed ("MESSAGE: ...") and
// answered with the button.
void printMessages(Msg::Button answer);

} // namespace BenchCompany
