// Reading titles from JSON: walks the published properties of the model and
// takes each one the document names, checking its JSON type; unknown names
// and values of the wrong kind raise errors that name the property path.
#include "bankslip/tools/bsTituloJson.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"

#include <fstream>

using nlohmann::json;
using rtl::Exception;

namespace {

[[noreturn]] void Falhar(const std::string& caminho, const std::string& esperado, const json& valor)
{
    throw Exception("A propriedade " + caminho + " deve ser " + esperado + " (encontrado: " +
                    valor.dump() + ")");
}

std::string Texto(const json& j, const std::string& caminho)
{
    if (!j.is_string()) Falhar(caminho, "um texto", j);
    return j.get<std::string>();
}

template <class V>
void LerValor(const json& j, V& valor, const std::string& caminho)
{
    if constexpr (std::is_same_v<V, bool>) {
        if (!j.is_boolean()) Falhar(caminho, "true ou false", j);
        valor = j.get<bool>();
    } else if constexpr (std::is_same_v<V, int>) {
        if (!j.is_number_integer()) Falhar(caminho, "um número inteiro", j);
        valor = j.get<int>();
    } else if constexpr (std::is_same_v<V, rtl::TDateTime>) {
        std::string s = Texto(j, caminho);
        rtl::TDateTime data = 0;
        if (!s.empty() && !rtl::TryStrToDate(s, data)) Falhar(caminho, "uma data dd/mm/aaaa", j);
        valor = data;
    } else if constexpr (std::is_same_v<V, rtl::Currency>) {
        if (j.is_number_integer()) valor = rtl::Currency(j.get<std::int64_t>());
        else if (j.is_number()) valor = rtl::Currency(j.get<double>());
        else Falhar(caminho, "um número", j);
    } else if constexpr (std::is_enum_v<V>) {
        if (!ValorPorNome(Texto(j, caminho), valor)) Falhar(caminho, "um valor de enumeração válido", j);
    } else if constexpr (std::is_same_v<V, TbsLinhas>) {
        if (j.is_string()) {
            valor.SetText(j.get<std::string>());
        } else if (j.is_array()) {
            valor.Clear();
            for (const json& linha : j) valor.Add(Texto(linha, caminho + "[]"));
        } else {
            Falhar(caminho, "um texto ou uma lista de textos", j);
        }
    } else {
        valor = Texto(j, caminho);  // texts, fixed-width texts and the bank code
    }
}

template <class T>
void LerObjeto(const json& j, T& obj, const std::string& prefixo)
{
    if (!j.is_object()) {
        if (prefixo.empty()) throw Exception("O título deve ser um objeto JSON");
        Falhar(prefixo.substr(0, prefixo.size() - 1), "um objeto", j);
    }
    for (const auto& item : j.items()) {
        bool conhecida = false;
        T::Publicadas([&](const char* nome, auto) { conhecida = conhecida || item.key() == nome; });
        if (!conhecida) throw Exception("Propriedade desconhecida: " + prefixo + item.key());
    }
    T::Publicadas([&](const char* nome, auto membro) {
        auto it = j.find(nome);
        if (it == j.end()) return;
        auto& valor = obj.*membro;
        using V = std::remove_cvref_t<decltype(valor)>;
        if constexpr (TemPropriedadesPublicadas<V>)
            LerObjeto(*it, valor, prefixo + nome + ".");
        else
            LerValor(*it, valor, prefixo + nome);
    });
}

}  // namespace

void LerTituloJson(const json& AJson, TbsTitulo& ATitulo)
{
    LerObjeto(AJson, ATitulo, "");
}

void LerTituloArquivoJson(const std::string& ANomeArquivo, TbsTitulo& ATitulo)
{
    std::ifstream in(ANomeArquivo, std::ios::binary);
    if (!in) throw Exception("O arquivo " + ANomeArquivo + " não foi localizado");
    json j;
    try {
        j = json::parse(in);
    } catch (const json::parse_error& e) {
        throw Exception("O arquivo " + ANomeArquivo + " não contém JSON válido: " + e.what());
    }
    LerTituloJson(j, ATitulo);
}
