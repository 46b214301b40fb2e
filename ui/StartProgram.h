// The program's start: settings into the state, the main window loaded and
// shown, the sound table, the three data files and the function catalogue
// loaded, and the list panels filled.
#pragma once

#include "engine/CalculatorState.h"
#include "engine/Frontend.h"
#include "storage/Settings.h"

namespace orvel {

void StartProgram(CalculatorState& state, Frontend& frontend, const SettingsFile& settings);

}  // namespace orvel
