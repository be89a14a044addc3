// Reading titles and batches from JSON: walks the published properties of the
// model and takes each one the document names, checking its JSON type;
// unknown names and values of the wrong kind raise errors that name the
// property path. Writing walks them the same way.
#include "bankslip/tools/bsTituloJson.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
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
        if (!j.is_number()) Falhar(caminho, "um número", j);
        // An amount beyond the money type (1e300) is refused naming the
        // property, not with the type's bare overflow.
        try {
            if (j.is_number_integer()) valor = rtl::Currency(j.get<std::int64_t>());
            else valor = rtl::Currency(j.get<double>());
        } catch (const rtl::EOverflow&) {
            Falhar(caminho, "uma quantia dentro do limite da moeda", j);
        }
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
// text without building the object: texts escaped and numbers formatted as
// the library's dump writes them.

// Whether the library writes the text as it stands between its quotes:
// printable ASCII without quote or backslash (looked at eight bytes at a
// time).
bool TextoSimples(std::string_view texto)
{
    constexpr std::uint64_t um = 0x0101010101010101ULL, alto = 0x8080808080808080ULL;
    auto algumZero = [](std::uint64_t v) { return (v - um) & ~v & alto; };
    std::size_t i = 0;
    for (; i + 8 <= texto.size(); i += 8) {
        std::uint64_t oito;
        std::memcpy(&oito, texto.data() + i, 8);
        const std::uint64_t fora = (oito & alto) | ((oito - um * 0x20) & ~oito & alto) | algumZero(oito ^ (um * '"')) |
                                   algumZero(oito ^ (um * '\\')) | algumZero(oito ^ (um * 0x7F));
        if (fora != 0) return false;
    }
    for (; i < texto.size(); ++i) {
        const char c = texto[i];
        if (c < 0x20 || c >= 0x7F || c == '"' || c == '\\') return false;
    }
    return true;
}

// Whether the library writes the text, valid UTF-8, as it stands: it
// escapes only quotes, backslashes and control characters (its dump keeps
// every other character, 0x7F and letters beyond ASCII too).
bool TextoSemEscape(std::string_view texto)
{
    for (const char c : texto)
        if (static_cast<unsigned char>(c) < 0x20 || c == '"' || c == '\\') return false;
    return rtl::IsValidUtf8(texto);
}

// The text as the library's dump writes it, without the quotes around it.
void EscreverConteudo(std::string& out, std::string_view texto)
{
    if (TextoSimples(texto) || TextoSemEscape(texto)) {
        out.append(texto);
        return;
    }
    const std::string escrito = nlohmann::ordered_json(std::string(texto)).dump();
    out.append(escrito, 1, escrito.size() - 2);
}

// An amount written exactly, from its fixed-point value: its digits, a point
// and the decimals without final zeros but one ("12.5", "0.05", "3.0",
// "0.0012"). Below 100 million this is what the library writes for the
// amount's double; above, the double has no room for the cents
// (6338750047439.569 for 6.338.750.047.439,57), so the digits are written
// here for every amount.
void EscreverQuantia(std::string& out, rtl::Currency valor)
{
    const std::int64_t bruto = valor.Raw();
    char digitos[32];
    char* fim = digitos;
    if (bruto < 0) *fim++ = '-';
    const std::uint64_t absoluto =
        bruto < 0 ? static_cast<std::uint64_t>(-(bruto + 1)) + 1 : static_cast<std::uint64_t>(bruto);
    constexpr auto escala = static_cast<std::uint64_t>(rtl::Currency::Scale);
    std::uint64_t inteiros = absoluto / escala;
    std::uint64_t decimais = absoluto % escala;
    char invertidos[24];
    int n = 0;
    do {
        invertidos[n++] = static_cast<char>('0' + inteiros % 10);
        inteiros /= 10;
    } while (inteiros != 0);
    while (n > 0) *fim++ = invertidos[--n];
    *fim++ = '.';
    std::uint64_t casa = escala / 10;
    do {
        *fim++ = static_cast<char>('0' + decimais / casa);
        decimais %= casa;
        casa /= 10;
    } while (decimais != 0 && casa != 0);
    out.append(digitos, static_cast<std::size_t>(fim - digitos));
}

// Values the library writes as JSON strings (texts, dates, enumerations).
template <class V>
constexpr bool kEntreAspas = !(std::is_same_v<V, bool> || std::is_same_v<V, int> ||
                               std::is_same_v<V, rtl::Currency> || std::is_same_v<V, TbsLinhas>);

// One value as ValorJson(valor).dump() writes it, without building the JSON
// value; a value written as a string without its quotes.
template <class V>
void EscreverSemAspas(std::string& out, const V& valor)
{
    if constexpr (std::is_same_v<V, bool>) {
        out += valor ? "true" : "false";
    } else if constexpr (std::is_same_v<V, int>) {
        out += std::to_string(valor);
    } else if constexpr (std::is_same_v<V, rtl::Currency>) {
        EscreverQuantia(out, valor);
    } else if constexpr (std::is_same_v<V, rtl::TDateTime>) {
        // A file's titles share few dates: the last one written is kept with
        // the date separator it was written with.
        thread_local rtl::TDateTime ultima = 0;
        thread_local char separador = 0;
        thread_local bool feita = false;
        thread_local std::string escrita;
        if (valor != ultima || separador != rtl::FormatSettings.DateSeparator || !feita) {
            std::string j;
            EscreverConteudo(j, ValorJson(valor).template get_ref<const std::string&>());
            escrita = std::move(j);
            ultima = valor;
            separador = rtl::FormatSettings.DateSeparator;
            feita = true;
        }
        out += escrita;
    } else if constexpr (std::is_enum_v<V>) {
        const char* nome = NomeValorConhecido(valor);
        EscreverConteudo(out, nome ? std::string_view(nome) : std::string_view(NomeValor(valor)));
    } else if constexpr (std::is_same_v<V, TbsLinhas>) {
        out += ValorJson(valor).dump();
    } else {
        EscreverConteudo(out, static_cast<const std::string&>(valor));
    }
}

template <class V>
void EscreverValor(std::string& out, const V& valor)
{
    if constexpr (kEntreAspas<V>) {
        out += '"';
        EscreverSemAspas(out, valor);
        out += '"';
    } else {
        EscreverSemAspas(out, valor);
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
    EscreverSemAspas(out, *static_cast<const V*>(valor));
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
            // The quotes of a string go with the text around it.
            if constexpr (kEntreAspas<V>) pendente += '"';
            plano.passos.push_back({std::move(pendente), lugar, &EscreverEm<V>});
            pendente.clear();
            if constexpr (kEntreAspas<V>) pendente += '"';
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
