// The demo database for the technical-sheet screens: the suite's schemas in
// memory with the demo rows, the shared data module with "Data_Base" bound
// to the session in company 1, and a scripted Interaction.
#pragma once

#include "tests/common/DemoEmMemoria.h"

namespace fichastest {

class TFichas : public zepratest::DemoEmMemoria {
protected:
    TFichas() { Empresa(1); }
};

}  // namespace fichastest
