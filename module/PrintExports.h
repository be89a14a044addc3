// The eighteen print entry points as C functions, for code linked with the
// module's objects (its tests); the host finds them by name instead.
#pragma once

#include "module/ModuleExports.h"

extern "C" {
// Gives the print functions C linkage and default visibility, the two things a lookup by name
// after dlopen depends on. The definitions in PrintExports.cpp include these declarations and take
// both from them. All share one signature, that of TPrintNotaEntradaProc, so a caller can treat
// them alike and choose by name.
ZEPRA_MODULE_EXPORT void ex_ImpressaoNotaEntradaTresmolina(void* owner, void* rdprint, double sequencialNotaEntrada);
ZEPRA_MODULE_EXPORT void ex_imprime_nota_entrada_fenwoldix(void* owner, void* rdprint, double sequencialNotaEntrada);
ZEPRA_MODULE_EXPORT void ex_ImpressaoNotaEntradaLumbrenhal(void* owner, void* rdprint, double sequencialNotaEntrada);
ZEPRA_MODULE_EXPORT void ex_imprime_nota_entrada_kestravoni(void* owner, void* rdprint, double sequencialNotaEntrada);
ZEPRA_MODULE_EXPORT void ex_ImprimeNotaEntradaKestravoniNovo(void* owner, void* rdprint, double sequencialNotaEntrada);
// The compiler accepts any object pointer for the two void* parameters, so swapping owner and
// printer still builds and then misreads both objects.
ZEPRA_MODULE_EXPORT void ex_imprime_nota_entrada_corvaneth(void* owner, void* rdprint, double sequencialNotaEntrada);
ZEPRA_MODULE_EXPORT void ex_imprime_nota_entrada_corvaneth_continuo(void* owner, void* rdprint, double sequencialNotaEntrada);
ZEPRA_MODULE_EXPORT void ex_imprime_nota_entrada_corvaneth_pradovix(void* owner, void* rdprint, double sequencialNotaEntrada);
ZEPRA_MODULE_EXPORT void ex_imprime_nota_entrada_corvaneth_sarquendo(void* owner, void* rdprint, double sequencialNotaEntrada);
ZEPRA_MODULE_EXPORT void ex_imprime_nota_entrada_corvaneth_ombrelsa(void* owner, void* rdprint, double sequencialNotaEntrada);
ZEPRA_MODULE_EXPORT void ex_imprime_nota_entrada_corvaneth_vorundale(void* owner, void* rdprint, double sequencialNotaEntrada);
ZEPRA_MODULE_EXPORT void ex_imprime_nota_entrada_sarnovel(void* owner, void* rdprint, double sequencialNotaEntrada);
ZEPRA_MODULE_EXPORT void ex_imprime_nota_entrada_destrovel(void* owner, void* rdprint, double sequencialNotaEntrada);
ZEPRA_MODULE_EXPORT void ex_imprime_nota_entrada_zentravo(void* owner, void* rdprint, double sequencialNotaEntrada);
ZEPRA_MODULE_EXPORT void ex_ImprimeNotaEntradaPelunda(void* owner, void* rdprint, double sequencialNotaEntrada);
ZEPRA_MODULE_EXPORT void ex_imprime_nota_entrada_turvanox(void* owner, void* rdprint, double sequencialNotaEntrada);
ZEPRA_MODULE_EXPORT void ex_imprime_nota_entrada_belvixa(void* owner, void* rdprint, double sequencialNotaEntrada);
// The key travels as a double and is passed on unrounded: 1234 arrives as 1234.0, and whole keys
// stay exact up to 9007199254740992 (2 to the 53rd).
ZEPRA_MODULE_EXPORT void ex_imprime_nota_entrada_quimbaral(void* owner, void* rdprint, double sequencialNotaEntrada);
}
