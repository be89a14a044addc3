// Reading titles and batches from JSON: walks the published properties of the
// model and takes each one the document names, checking its JSON type;
// unknown names and values of the wrong kind raise errors that name the
// property path. Writing walks them the same way.
#include "bankslip/tools/bsTituloJson.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"

#include <algorithm>
#include <fstream>
#include <ostream>
#include <vector>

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

namespace {

json LerArquivoJson(const std::string& ANomeArquivo)
{
    std::ifstream in(ANomeArquivo, std::ios::binary);
    if (!in) throw Exception("O arquivo " + ANomeArquivo + " não foi localizado");
    try {
        return json::parse(in);
    } catch (const json::parse_error& e) {
        throw Exception("O arquivo " + ANomeArquivo + " não contém JSON válido: " + e.what());
    }
}

template <class V>
nlohmann::ordered_json ValorJson(const V& valor)
{
    if constexpr (std::is_same_v<V, bool> || std::is_same_v<V, int>) {
        return valor;
    } else if constexpr (std::is_same_v<V, rtl::TDateTime>) {
        return valor == 0 ? std::string() : rtl::FormatDateTime("dd/mm/yyyy", valor);
    } else if constexpr (std::is_same_v<V, rtl::Currency>) {
        return static_cast<double>(valor.Raw()) / rtl::Currency::Scale;
    } else if constexpr (std::is_enum_v<V>) {
        return NomeValor(valor);
    } else if constexpr (std::is_same_v<V, TbsLinhas>) {
        nlohmann::ordered_json linhas = nlohmann::ordered_json::array();
        for (int i = 0; i < valor.Count(); ++i) linhas.push_back(valor[i]);
        return linhas;
    } else {
        return static_cast<const std::string&>(valor);
    }
}

template <class T>
nlohmann::ordered_json ObjetoJson(const T& obj)
{
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    T::Publicadas([&](const char* nome, auto membro) {
        const auto& valor = obj.*membro;
        using V = std::remove_cvref_t<decltype(valor)>;
        if constexpr (TemPropriedadesPublicadas<V>)
            j[nome] = ObjetoJson(valor);
        else
            j[nome] = ValorJson(valor);
    });
    return j;
}

// The same document as ObjetoJson(obj).dump(), written straight to the
// stream without building the object: each value through the library's own
// dump, so that texts are escaped and numbers formatted alike.
// A text as the library's dump writes it: one of printable ASCII without
// quote or backslash as it stands, anything else through the library.
void EscreverTexto(std::string& out, const std::string& texto)
{
    const bool simples = std::all_of(texto.begin(), texto.end(), [](char c) {
        return c >= 0x20 && c < 0x7F && c != '"' && c != '\\';
    });
    if (simples) {
        out += '"';
        out += texto;
        out += '"';
    } else {
        out += nlohmann::ordered_json(texto).dump();
    }
}

// One value as ValorJson(valor).dump() writes it, without building the JSON
// value: numbers through the library's own number formatting.
template <class V>
void EscreverValor(std::string& out, const V& valor)
{
    if constexpr (std::is_same_v<V, bool>) {
        out += valor ? "true" : "false";
    } else if constexpr (std::is_same_v<V, int>) {
        out += std::to_string(valor);
    } else if constexpr (std::is_same_v<V, rtl::Currency>) {
        const double numero = static_cast<double>(valor.Raw()) / rtl::Currency::Scale;
        char digitos[64];
        const char* fim = nlohmann::detail::to_chars(digitos, digitos + sizeof digitos, numero);
        out.append(digitos, static_cast<std::size_t>(fim - digitos));
    } else if constexpr (std::is_same_v<V, rtl::TDateTime>) {
        // A file's titles share few dates: the last one written is kept with
        // the date separator it was written with.
        thread_local rtl::TDateTime ultima = 0;
        thread_local char separador = 0;
        thread_local std::string escrita;
        if (valor != ultima || separador != rtl::FormatSettings.DateSeparator || escrita.empty()) {
            std::string j;
            EscreverTexto(j, ValorJson(valor).template get_ref<const std::string&>());
            escrita = std::move(j);
            ultima = valor;
            separador = rtl::FormatSettings.DateSeparator;
        }
        out += escrita;
    } else if constexpr (std::is_enum_v<V>) {
        EscreverTexto(out, ValorJson(valor).template get_ref<const std::string&>());
    } else if constexpr (std::is_same_v<V, TbsLinhas>) {
        out += ValorJson(valor).dump();
    } else {
        EscreverTexto(out, static_cast<const std::string&>(valor));
    }
}

// With ALidas, only the properties it records are written (ATitulo is the
// title that holds obj), and nested objects holding none are left out.
template <class T>
void EscreverObjeto(std::string& out, const T& obj, const TbsTitulo& titulo, const TbsPropriedadesLidas* lidas)
{
    out += '{';
    bool primeiro = true;
    T::Publicadas([&](const char* nome, auto membro) {
        const auto& valor = obj.*membro;
        using V = std::remove_cvref_t<decltype(valor)>;
        if (lidas && !lidas->Contem(titulo, &valor, sizeof(V))) return;
        if (!primeiro) out += ',';
        primeiro = false;
        out += '"';
        out += nome;
        out += "\":";
        if constexpr (TemPropriedadesPublicadas<V>)
            EscreverObjeto(out, valor, titulo, lidas);
        else
            EscreverValor(out, valor);
    });
    out += '}';
}

// The walk of one record, done once: the text between values (separators,
// names, the braces of nested objects) and, for each recorded property, its
// place in the title and its writer. Titles with the same record are then
// written by visiting only their recorded properties.
struct TPlanoJson {
    struct TPasso {
        std::string antes;
        std::size_t lugar;
        void (*escrever)(std::string&, const void*);
    };
    std::vector<TPasso> passos;
    std::string fim;
};

template <class V>
void EscreverEm(std::string& out, const void* valor)
{
    EscreverValor(out, *static_cast<const V*>(valor));
}

// The same text as EscreverObjeto with a record, gathered into APlano.
template <class T>
void PlanejarObjeto(TPlanoJson& plano, std::string& pendente, const T& obj, const TbsTitulo& titulo,
                    const TbsPropriedadesLidas& lidas)
{
    pendente += '{';
    bool primeiro = true;
    T::Publicadas([&](const char* nome, auto membro) {
        const auto& valor = obj.*membro;
        using V = std::remove_cvref_t<decltype(valor)>;
        if (!lidas.Contem(titulo, &valor, sizeof(V))) return;
        if (!primeiro) pendente += ',';
        primeiro = false;
        pendente += '"';
        pendente += nome;
        pendente += "\":";
        if constexpr (TemPropriedadesPublicadas<V>) {
            PlanejarObjeto(plano, pendente, valor, titulo, lidas);
        } else {
            const auto lugar = static_cast<std::size_t>(reinterpret_cast<const char*>(&valor) -
                                                        reinterpret_cast<const char*>(&titulo));
            plano.passos.push_back({std::move(pendente), lugar, &EscreverEm<V>});
            pendente.clear();
        }
    });
    pendente += '}';
}

}  // namespace

void LerTituloArquivoJson(const std::string& ANomeArquivo, TbsTitulo& ATitulo)
{
    LerTituloJson(LerArquivoJson(ANomeArquivo), ATitulo);
}

void LerCobrancaJson(const json& AJson, TbsCobranca& ACobranca)
{
    if (!AJson.is_object()) throw Exception("A cobrança deve ser um objeto JSON");
    json propriedades = AJson;
    propriedades.erase("Titulos");
    LerObjeto(propriedades, ACobranca, "");
    auto titulos = AJson.find("Titulos");
    if (titulos == AJson.end()) return;
    if (!titulos->is_array()) Falhar("Titulos", "uma lista de títulos", *titulos);
    for (std::size_t i = 0; i < titulos->size(); ++i) {
        const std::string caminho = "Titulos[" + std::to_string(i) + "]";
        if (!(*titulos)[i].is_object()) Falhar(caminho, "um objeto", (*titulos)[i]);
        TbsTitulo titulo;
        LerObjeto((*titulos)[i], titulo, caminho + ".");
        ACobranca.Titulos.Add(titulo);
    }
}

void LerCobrancaArquivoJson(const std::string& ANomeArquivo, TbsCobranca& ACobranca)
{
    LerCobrancaJson(LerArquivoJson(ANomeArquivo), ACobranca);
}

nlohmann::ordered_json TituloParaJson(const TbsTitulo& ATitulo)
{
    return ObjetoJson(ATitulo);
}

void EscreverTituloJson(std::ostream& AOut, const TbsTitulo& ATitulo)
{
    std::string texto;
    EscreverObjeto(texto, ATitulo, ATitulo, nullptr);
    AOut << texto;
}

void EscreverTituloJson(std::ostream& AOut, const TbsTitulo& ATitulo, const TbsPropriedadesLidas& ALidas)
{
    std::string texto;
    EscreverTituloJson(texto, ATitulo, ALidas);
    AOut << texto;
}

void EscreverTituloJson(std::string& ATexto, const TbsTitulo& ATitulo, const TbsPropriedadesLidas& ALidas)
{
    // A file's titles share one record (or a few): the plan of the last one is kept.
    thread_local TbsPropriedadesLidas lidas;
    thread_local TPlanoJson plano;
    thread_local bool feito = false;
    if (!feito || !(lidas == ALidas)) {
        plano = TPlanoJson();
        PlanejarObjeto(plano, plano.fim, ATitulo, ATitulo, ALidas);
        lidas = ALidas;
        feito = true;
    }
    const char* base = reinterpret_cast<const char*>(&ATitulo);
    for (const TPlanoJson::TPasso& passo : plano.passos) {
        ATexto += passo.antes;
        passo.escrever(ATexto, base + passo.lugar);
    }
    ATexto += plano.fim;
}
