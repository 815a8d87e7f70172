#pragma once
// Every component and window the main program offers by program id or by
// name, registered at start; the tests register the same list.

namespace zq::app {

void registerProgramComponents();

}  // namespace zq::app
