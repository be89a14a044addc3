// UDeDadosParaJSON: which dataset column feeds which field of the bank-slip
// registration service's JSON documents, and with which JSON type. The five
// maps are built when the library loads and freed when it unloads; each is
// a string list whose items carry an owned TDeDadosParaJSON.
#pragma once

#include <string>

#include "platform/rtl/Object.h"
#include "platform/rtl/Strings.h"

enum TJSONTipoCampo { tpString, tpNumeric, tpInteger, tpBoolean, tpDate, tpDateTime, tpMoney };

class TDeDadosParaJSON : public rtl::TObject {
public:
    TDeDadosParaJSON(const std::string& ANomeColunaDataSet, const std::string& ANomeColunaAPI,
                     TJSONTipoCampo ATipoDoCampoJSon);

    const std::string& NomeColunaDataSet() const { return FNomeColunaDataSet; }
    void SetNomeColunaDataSet(const std::string& Value) { FNomeColunaDataSet = Value; }
    const std::string& NomeColunaAPI() const { return FNomeColunaAPI; }
    void SetNomeColunaAPI(const std::string& Value) { FNomeColunaAPI = Value; }
    TJSONTipoCampo TipoDoCampoJSON() const { return FTipoDoCampoJSON; }
    void SetTipoDoCampoJSON(TJSONTipoCampo Value) { FTipoDoCampoJSON = Value; }

private:
    std::string FNomeColunaDataSet;
    std::string FNomeColunaAPI;
    TJSONTipoCampo FTipoDoCampoJSON;
};

// The title being registered, its print kind, the payee, the account and
// the agreement. Null before the unit's initialisation and after its
// finalisation.
extern rtl::TStringList* MapaTitulo;
extern rtl::TStringList* MapaImpressao;
extern rtl::TStringList* MapaCedente;
extern rtl::TStringList* MapaConta;
extern rtl::TStringList* MapaConvenio;

// The unit's initialisation: builds the five maps (once; a second call
// while they exist does nothing).
void InicializaDeDadosParaJSON();
// The unit's finalisation: for each map in order, frees the attached
// objects, then the list, and clears the variable.
void FinalizaDeDadosParaJSON();
