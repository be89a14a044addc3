// The shared part of the invoice layouts (see MolduraNota.h).
#include "invoiceprint/MolduraNota.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "common/U_RotinasTexto.h"
#include "common/U_ZEPRA.h"
#include "platform/db/DBTables.h"
#include "platform/db/Fields.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Text.h"
#include "platform/textprint/Extenso.h"
#include "platform/hostform/HostInvoiceForm.h"
#include "platform/textprint/TRDprint.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"

namespace invoiceprint {

// ---- Statements

std::string SqlCabecalho(const TOpcoesCabecalho& o) {
    // Picks the table that ties the invoice to ENTIDADE: CLIENTE through CODIGO_CLIENTE, or else
    // FORNECEDOR through CODIGO_FORNECEDOR. The result columns keep their _FORNECEDOR aliases
    // either way, so ImprimeCabecalho reads the same names for both kinds of issuer. These joins
    // are inner: an invoice whose code matches no such row gives an empty result.
    const bool cliente = o.Emitente == TEmitente::Cliente;
    // The tag follows SELECT, and ColunasExtras follows the VALOR_IPI column with no comma added,
    // so extra columns have to begin with their own comma. Both dates leave the database as
    // DD/MM/YYYY text and print as they come.
    std::string sql =
        "SELECT " + o.Tag +
        " NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA,\n"
        "       NOTA_ENTRADA.NOTA_ENTRADA,\n"
        "       NOTA_ENTRADA.CODIGO_FORNECEDOR,\n"
        "       NOTA_ENTRADA.CODIGO_EMPRESA,\n"
        "       NOTA_ENTRADA.ESPECIE,\n"
        "       NOTA_ENTRADA.SERIE,\n"
        "       TO_CHAR(NOTA_ENTRADA.DATA_EMISSAO,'DD/MM/YYYY') DATA_EMISSAO,\n"
        "       TO_CHAR(NOTA_ENTRADA.DATA_ENTRADA,'DD/MM/YYYY') DATA_ENTRADA,\n";
    // SYSDATE is the database clock at the moment the query runs, not a time stored with the
    // invoice.
    if (o.HoraEntrada) sql += "       TO_CHAR(SYSDATE,'HH24:MI:SS') HORA_ENTRADA,\n";
    // Address data prefers the rural property and falls back to the entity. The city is reached
    // from PR.CEP through CEP to CIDADE, so all three joins need their (+): without a property the
    // invoice must still come back, with E.CIDADE and E.UF in place. TRANSLATE strips dots, dashes
    // and slashes from the document, which MascaraDocumento then puts back. TIPO_FRETE is 1 only
    // for a carrier named PROPRIO; any other carrier, or none, gives 2.
    sql +=
        "       NOTA_ENTRADA.TOTAL_PRODUTOS,\n"
        "       NOTA_ENTRADA.VALOR_TOTAL,\n"
        "       NOTA_ENTRADA.FRETE,\n"
        "       NOTA_ENTRADA.OBSERVACOES,\n"
        "       NOTA_ENTRADA.DESCONTOS DESCONTO,\n"
        "       NOTA_ENTRADA.DESPESAS_ACESSORIAS,\n"
        "       NOTA_ENTRADA.USO_INTERNO,\n"
        "       /*FORNECEDOR*/\n"
        "       E.TIPO_ENTIDADE TIPO_PESSOA,\n"
        "       E.ID_ENTIDADE,\n"
        "       TO_CHAR(E.CODIGO_ENTIDADE, '00000000') ||' - '|| E.NOME RAZAO_SOCIAL_FORNECEDOR,\n"
        "       TRANSLATE(E.CPF_CNPJ,'0123456789.-/','0123456789') CGC_FORNECEDOR,\n"
        "       NVL(PR.INSCRICAO_PRODUTOR, E.RG_INSCRICAO) IE_FORNECEDOR,\n"
        "       NVL(PR.DESCRICAO, E.ENDERECO ||' '|| E.NUMERO) ENDERECO_FORNECEDOR,\n"
        "       NVL(PR.BAIRRO, E.BAIRRO) BAIRRO_FORNECEDOR,\n"
        "       NVL(C.DESCRICAO, E.CIDADE) CIDADE_FORNECEDOR,\n"
        "       NVL(PR.CEP, E.CEP) CEP_FORNECEDOR,\n"
        "       E.FONE FONE_FORNECEDOR,\n"
        "       NVL(C.UF, E.UF) UF_FORNECEDOR,\n"
        "       E.REGIME_ESPECIAL,\n"
        "       /*EMPRESA*/\n"
        "       EMPRESA.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA,\n"
        "       SUBSTR(CATEGORIA_NOTA_ENTRADA.DESCRICAO,0,40) NOME_CATEGORIA,\n"
        "       CATEGORIA_NOTA_ENTRADA.FRETE EH_FRETE,\n"
        "       /*TRANSPORTADORA*/\n"
        "       DECODE(TRANSPORTADORA.RAZAO_SOCIAL,NULL,'O Mesmo', TRANSPORTADORA.RAZAO_SOCIAL) "
        "RAZAO_SOCIAL_TRANSPORTADORA,\n"
        "       TRANSPORTADORA.CGC CGC_TRANSPORTADORA,\n"
        "       TRANSPORTADORA.INSCRICAO_ESTADUAL IE_TRANSPORTADORA,\n"
        "       TRANSPORTADORA.ENDERECO ||' '|| TRANSPORTADORA.NUMERO ENDERECO_TRANSPORTADORA,\n"
        "       TRANSPORTADORA.BAIRRO BAIRRO_TRANSPORTADORA,\n"
        "       TRANSPORTADORA.CIDADE CIDADE_TRANSPORTADORA,\n"
        "       TRANSPORTADORA.UF UF_TRANSPORTADORA,\n"
        "       (SELECT SUM(IE.QUANTIDADE_UND) FROM ZEPRA_MAT.ITEM_ENTRADA IE\n"
        "         WHERE IE.SEQUENCIAL_NOTA_ENTRADA = NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA) QUANTIDADE_VOLUMES,\n"
        "       NVL(TRANSPORTADORA.PLACA_VEICULO, NVL(NOTA_ENTRADA.PLACA_VEICULO, 'DVS')) PLACA_CAMINHAO,\n"
        "       NOTA_ENTRADA.ESPECIE_VOLUMES,\n"
        "       NOTA_ENTRADA.PESO_BRUTO,\n"
        "       NOTA_ENTRADA.PESO_LIQUIDO,\n"
        "       DECODE(TRANSPORTADORA.RAZAO_SOCIAL,'PROPRIO', 1, 2) TIPO_FRETE,\n"
        "       ZEPRA_MAT.F_NATUREZA_OPERACAO(NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA) CODIGO_NATUREZA_OPERACAO,\n"
        "       NATUREZA_OPERACAO.NOME DESCRICAO_NATUREZA_OPERACAO,\n"
        "       ZEPRA_MAT.F_BASE_ICMS(NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA) BASE_CALCULO_ICMS,\n"
        "       ZEPRA_MAT.F_VALOR_ICMS(NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA) VALOR_ICMS,\n"
        "       ZEPRA_MAT.F_VALOR_IPI(NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA) VALOR_IPI" +
        o.ColunasExtras +
        "\n  FROM ZEPRA_MAT.NOTA_ENTRADA,\n"
        "       ZEPRA_FIS.EMPRESA,\n"
        "       ZEPRA_MAT.CATEGORIA_NOTA_ENTRADA,\n"
        "       ZEPRA_VEN.ENTIDADE E,\n"
        "       ZEPRA_PEC.PROPRIEDADE_RURAL PR,\n"
        "       ZEPRA_FIN.CIDADE C,\n"
        "       ZEPRA_FIN.CEP,\n" +
        std::string(cliente ? "       ZEPRA_FIN.CLIENTE CL,\n" : "       ZEPRA_MAT.FORNECEDOR F,\n") +
        "       ZEPRA_VEN.TRANSPORTADORA,\n"
        "       ZEPRA_MAT.NATUREZA_OPERACAO\n"
        " WHERE EMPRESA.CODIGO_EMPRESA = NOTA_ENTRADA.CODIGO_EMPRESA\n"
        "   AND CATEGORIA_NOTA_ENTRADA.SEQUENCIAL_CATEGORIA_ENTRADA = NOTA_ENTRADA.SEQUENCIAL_CATEGORIA_ENTRADA\n"
        "   AND PR.ID_PROPRIEDADE_RURAL(+) = NOTA_ENTRADA.ID_PROPRIEDADE_RURAL\n" +
        std::string(cliente ? "   AND NOTA_ENTRADA.CODIGO_CLIENTE = CL.CODIGO_CLIENTE\n"
                              "   AND CL.ID_ENTIDADE = E.ID_ENTIDADE\n"
                            : "   AND NOTA_ENTRADA.CODIGO_FORNECEDOR = F.CODIGO_FORNECEDOR\n"
                              "   AND F.ID_ENTIDADE = E.ID_ENTIDADE\n") +
        "   AND CEP.CEP(+) = PR.CEP\n"
        "   AND C.ID_CIDADE(+) = CEP.CODIGO_CIDADE\n"
        "   AND TRANSPORTADORA.SEQUENCIAL_TRANSPORTADORA(+) = NOTA_ENTRADA.SEQUENCIAL_TRANSPORTADORA\n"
        "   AND NATUREZA_OPERACAO.CODIGO_NATUREZA_OPERACAO(+) = "
        "ZEPRA_MAT.NATUREZA_DEVOLUCAO(NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA)\n"
        "   AND NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA";
    return sql;
}

// The item's quantity, unit, values and material code, first in every item query.
const std::string ColunasItem =
    " I.QUANTIDADE_UND,\n"
    "       I.UNIDADE_ENTRADA,\n"
    "       I.VALOR_UNITARIO_ITEM VALOR_UNITARIO,\n"
    "       I.VALOR_TOTAL,\n"
    "       M.CODIGO_MATERIAL,\n";

// The tag joins ColunasItem directly because that text starts with a blank, and colunasExtras must
// bring its leading comma. ImprimeItensPaginados needs a QTD_ITENS column, which this query has
// only if colunasExtras supplies it. Rows are sorted by the material's name even where DETALHES
// replaces it as the printed description, so the printed texts may look out of order.
std::string SqlItens(const std::string& tag, const std::string& colunasExtras) {
    return "SELECT " + tag + ColunasItem +
           ""
           "       DECODE(I.DETALHES,NULL,M.NOME,I.DETALHES) DESCRICAO,\n"
           "       C.CODIGO_NCM,\n"
           "       I.CODIGO_SITUACAO_TRIBUTARIA,\n"
           "       0 DESCONTO,\n"
           "       I.ICMS ALIQUOTA_ICMS" +
           colunasExtras +
           "\n  FROM ZEPRA_MAT.ITEM_ENTRADA I,\n"
           "       ZEPRA_MAT.MATERIAL M,\n"
           "       ZEPRA_FIS.CLASSIFICACAO_FISCAL C\n"
           " WHERE M.CODIGO_MATERIAL = I.CODIGO_MATERIAL\n"
           "   AND C.ID_CLASSIFICACAO_FISCAL(+) = M.ID_CLASSIFICACAO_FISCAL\n"
           "   AND I.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA\n"
           " ORDER BY M.NOME";
}

// The invoice with the customer and the carrier the host form's row names
// (see MolduraNota.h).
std::string SqlCabecalhoClienteDoFormulario(const std::string& tag) {
    // This statement has three binds, CODIGO_CLIENTE, SEQUENCIAL_NOTA_ENTRADA and TRANSPORTADORA,
    // so AbreConsulta, which sets one and opens at once, does not suit it. The customer comes from
    // the bind alone and is not joined to the invoice. The invoice's own carrier wins, and
    // :TRANSPORTADORA counts only when the invoice has none; if neither finds a row, the result is
    // empty. Here the dates stay real dates, unlike in SqlCabecalho.
    return "SELECT " + tag + (tag.empty() ? "" : " ") +
           "NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA,\n"
           "       NOTA_ENTRADA.NOTA_ENTRADA, NOTA_ENTRADA.CODIGO_FORNECEDOR, NOTA_ENTRADA.CODIGO_EMPRESA,\n"
           "       NOTA_ENTRADA.ESPECIE, NOTA_ENTRADA.SERIE, NOTA_ENTRADA.DATA_ENTRADA, NOTA_ENTRADA.DATA_EMISSAO,\n"
           "       NOTA_ENTRADA.TOTAL_PRODUTOS, NOTA_ENTRADA.VALOR_TOTAL, NOTA_ENTRADA.FRETE,\n"
           "       NOTA_ENTRADA.DESPESAS_ACESSORIAS, NOTA_ENTRADA.USO_INTERNO, NOTA_ENTRADA.ESPECIE_VOLUMES,\n"
           "       NOTA_ENTRADA.SITUACAO, NOTA_ENTRADA.SEQUENCIAL_LANCAMENTO, NOTA_ENTRADA.PESO_BRUTO,\n"
           "       NOTA_ENTRADA.PESO_LIQUIDO,\n"
           "       NOTA_ENTRADA.OBSERVACOES observacoes_corpo, NOTA_ENTRADA.OBSERVACOES OBSERVACAO_NOTA,\n"
           "       NOTA_ENTRADA.DESCONTOS DESCONTO,\n"
           "       DECODE(TRANSPORTADORA.RAZAO_SOCIAL,NULL,'O Mesmo', TRANSPORTADORA.RAZAO_SOCIAL) "
           "RAZAO_SOCIAL_TRANSPORTADORA,\n"
           "       TRANSPORTADORA.UF UF_TRANSPORTADORA, TRANSPORTADORA.CGC CGC_TRANSPORTADORA,\n"
           "       TRANSPORTADORA.BAIRRO BAIRRO_TRANSPORTADORA, TRANSPORTADORA.CIDADE CIDADE_TRANSPORTADORA,\n"
           "       TRANSPORTADORA.INSCRICAO_ESTADUAL IE_TRANSPORTADORA,\n"
           "       TRANSPORTADORA.INSCRICAO_ESTADUAL INSCRICAO_ESTADUAL_TRANSP,\n"
           "       TRANSPORTADORA.ENDERECO ||' '|| TRANSPORTADORA.NUMERO ENDERECO_TRANSPORTADORA,\n"
           "       (SELECT SUM(IE.QUANTIDADE_UND) FROM ZEPRA_MAT.ITEM_ENTRADA IE\n"
           "         WHERE IE.SEQUENCIAL_NOTA_ENTRADA = NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA) QUANTIDADE_VOLUMES,\n"
           "       '2' TIPO_FRETE,\n"
           "       CLIENTE.CODIGO_CLIENTE, CLIENTE.NOME_FANTAZIA, CLIENTE.BAIRRO BAIRRO_CLIENTE,\n"
           "       CLIENTE.CIDADE CIDADE_CLIENTE, CLIENTE.CGC CGC_CLIENTE, CLIENTE.FONE FONE_CLIENTE,\n"
           "       CLIENTE.FAX FAX_CLIENTE, CLIENTE.TIPO_PESSOA, CLIENTE.RAZAO_SOCIAL RAZAO_SOCIAL_CLIENTE,\n"
           "       CLIENTE.ENDERECO ||' '|| CLIENTE.NUMERO ENDERECO_CLIENTE,\n"
           "       DECODE(CLIENTE.UF,'EX','',CLIENTE.INSCRICAO_ESTADUAL) IE_CLIENTE,\n"
           "       DECODE(CLIENTE.UF,'EX','',CLIENTE.INSCRICAO_ESTADUAL) INSCRICAO_ESTADUAL_CLIENTE,\n"
           "       DECODE(CLIENTE.UF,'EX','',CLIENTE.CEP) CEP_CLIENTE,\n"
           "       DECODE(CLIENTE.UF,'EX','',CLIENTE.UF) UF_CLIENTE,\n"
           "       ZEPRA_MAT.F_NATUREZA_OPERACAO(NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA) CODIGO_NATUREZA_OPERACAO,\n"
           "       NATUREZA_OPERACAO.NOME DESCRICAO_NATUREZA_OPERACAO,\n"
           "       ZEPRA_MAT.F_ALIQUOTA_ICMS(NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA) ALIQUOTA_ICMS,\n"
           "       ZEPRA_MAT.F_BASE_ICMS(NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA) BASE_ICMS,\n"
           "       ZEPRA_MAT.F_VALOR_ICMS(NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA) VALOR_ICMS,\n"
           "       ZEPRA_MAT.F_VALOR_ICMS(NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA) IMPOSTO_ICMS,\n"
           "       ZEPRA_MAT.F_VALOR_IPI(NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA) VALOR_IPI,\n"
           "       ZEPRA_MAT.F_VALOR_IPI(NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA) VALOR_TOTAL_IPI\n"
           "  FROM ZEPRA_MAT.NOTA_ENTRADA, ZEPRA_FIN.CLIENTE, ZEPRA_MAT.NATUREZA_OPERACAO, ZEPRA_VEN.TRANSPORTADORA\n"
           " WHERE CLIENTE.CODIGO_CLIENTE =  :CODIGO_CLIENTE\n"
           "   AND NATUREZA_OPERACAO.CODIGO_NATUREZA_OPERACAO(+) = "
           "ZEPRA_MAT.NATUREZA_DEVOLUCAO(NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA)\n"
           "   AND NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada\n"
           "   AND ( (NOTA_ENTRADA.SEQUENCIAL_TRANSPORTADORA = TRANSPORTADORA.SEQUENCIAL_TRANSPORTADORA) OR\n"
           "         ( (NOTA_ENTRADA.SEQUENCIAL_TRANSPORTADORA IS NULL) and "
           "(TRANSPORTADORA.SEQUENCIAL_TRANSPORTADORA = :TRANSPORTADORA) ) )";
}

// Differs from SqlItens in taking the fiscal classification from the PRODUTO row instead of from
// the material. Both joins are outer, so a material without a product still gives its line, with
// empty classification columns. The descricao argument is an SQL expression, and condicao is a
// bare condition: the AND is added here, and an empty one adds nothing.
std::string SqlItensViaProduto(const std::string& tag, const std::string& descricao, const std::string& condicao) {
    return "SELECT " + tag + ColunasItem +
           ""
           "       M.TIPO_MATERIAL,\n"
           "       " + descricao + " DESCRICAO,\n"
           "       C.CODIGO_NCM,\n"
           "       C.CODIGO_CLASSIFICACAO,\n"
           "       I.CODIGO_SITUACAO_TRIBUTARIA,\n"
           "       0 DESCONTO,\n"
           "       I.ICMS ALIQUOTA_ICMS\n"
           "  FROM ZEPRA_MAT.ITEM_ENTRADA I,\n"
           "       ZEPRA_MAT.MATERIAL M,\n"
           "       ZEPRA_VEN.PRODUTO P,\n"
           "       ZEPRA_FIS.CLASSIFICACAO_FISCAL C\n"
           " WHERE M.CODIGO_MATERIAL = I.CODIGO_MATERIAL\n"
           "   AND I.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA\n"
           "   AND P.CODIGO_MATERIAL(+)          = M.CODIGO_MATERIAL\n"
           "   AND C.ID_CLASSIFICACAO_FISCAL(+)  = P.ID_CLASSIFICACAO_FISCAL \n" +
           (condicao.empty() ? std::string() : "   AND " + condicao + " \n") +
           " ORDER BY M.NOME";
}

// Returns only the titles whose species code is TIT. DATA_VENCIMENTO comes out as text, but the
// ORDER BY names the table's column, so the sort is by real date; sorting on the text would put
// 05/12 ahead of 10/01.
std::string SqlTitulosPagar(const std::string& tag) {
    // The due date, then the number: layouts that print the first few
    // titles print the first ones due.
    return "SELECT " + tag +
           (tag.empty() ? "" : " ") +
           "TITULO_PAGAR.NUMERO_TITULO,\n"
           "       TO_CHAR(TITULO_PAGAR.DATA_VENCIMENTO, 'DD/MM/YYYY') DATA_VENCIMENTO,\n"
           "       TITULO_PAGAR.VALOR\n"
           "  FROM ZEPRA_FIN.TITULO_PAGAR,\n"
           "       ZEPRA_MAT.NOTA_ENTRADA,\n"
           "       ZEPRA_FIN.ESPECIE_TITULO\n"
           " WHERE TITULO_PAGAR.SEQUENCIAL_NOTA_ENTRADA = NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA\n"
           "   AND TITULO_PAGAR.SEQUENCIAL_ESPECIE_TITULO = ESPECIE_TITULO.SEQUENCIAL_ESPECIE_TITULO\n"
           "   AND ESPECIE_TITULO.CODIGO_ESPECIE = 'TIT'\n"
           "   AND NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA\n"
           " ORDER BY TITULO_PAGAR.DATA_VENCIMENTO, TITULO_PAGAR.NUMERO_TITULO";
}

// The bind here is called nota_entrada, unlike in the other statements, so the caller has to pass
// that name to AbreConsulta.
std::string SqlEmpresaDaNota(const std::string& tag) {
    return " SELECT " + tag + (tag.empty() ? "" : " ") +
           "codigo_empresa\n"
           "   FROM zepra_mat.nota_entrada\n"
           "  WHERE sequencial_nota_entrada = :nota_entrada";
}

// The block commits by itself, and that COMMIT also ends whatever else is pending in the same
// session. It therefore must not run between the lock and the commit of NumeraNota, which sets
// USO_INTERNO in its own update instead.
std::string SqlMarcaImpressa(const std::string& tag) {
    return "BEGIN\n"
           " UPDATE " + tag + " ZEPRA_MAT.NOTA_ENTRADA \n"
           "    SET USO_INTERNO = 'I' \n"
           "  WHERE SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA; \n"
           " COMMIT; \n"
           "END; ";
}

// ---- Queries

namespace {

// Builds the query with its single parameter bound but does not open it, so it serves both the
// SELECTs of AbreConsulta and the block that MarcaImpressa executes. The caller has to free the
// result.
db::TQuery* NovaConsulta(ui::TComponent* owner, const std::string& sql, double chave, const std::string& parametro) {
    auto* q = ui::Create<db::TQuery>(owner);
    try {
        q->SetDatabaseName("Data_Base");
        q->SQL().SetText(sql);
        q->ParamByName(parametro)->SetAsFloat(chave);
    } catch (...) {
        // With a null owner nobody else holds the query yet, so it is freed here before the error
        // goes on.
        q->Free();
        throw;
    }
    return q;
}

}  // namespace

// Returns an open query that the caller must free, or throws and leaves nothing to free.
// TConsultaDaNota and TOwned are the two holders used here for that.
db::TQuery* AbreConsulta(ui::TComponent* owner, const std::string& sql, double chave, const std::string& parametro) {
    db::TQuery* q = NovaConsulta(owner, sql, chave, parametro);
    try {
        q->Open();
    } catch (...) {
        // An owned query would stay with its owner; none is left behind.
        q->Free();
        throw;
    }
    return q;
}

// If opening fails the constructor throws and the destructor does not run, which is fine because
// AbreConsulta has already freed its query. A constructed object therefore holds an open query
// until its scope ends.
TConsultaDaNota::TConsultaDaNota(ui::TComponent* owner, const std::string& sql, double chave,
                                 const std::string& parametro)
    : q_(AbreConsulta(owner, sql, chave, parametro)) {}

TConsultaDaNota::~TConsultaDaNota() { q_->Free(); }

// Gives 0 when the key finds no invoice or the company is null, because Numero turns both into 0.
// EntregaPorEmpresa then matches no destination unless one is listed for company 0.
double EmpresaDaNota(const std::string& tag, double chave) {
    ui::TOwned<db::TQuery> q(AbreConsulta(nullptr, SqlEmpresaDaNota(tag), chave, "nota_entrada"));
    return Numero(*q, "codigo_empresa");
}

// The statement is a block without a result set, so it is executed and not opened. A key that
// matches no invoice updates nothing and raises no error.
void MarcaImpressa(const std::string& tag, double chave) {
    ui::TOwned<db::TQuery> q(NovaConsulta(nullptr, SqlMarcaImpressa(tag), chave, "SEQUENCIAL_NOTA_ENTRADA"));
    q->ExecSQL();
}

// An empty result and a null column both read as an empty text, so a layout can print optional
// fields without testing them first.
std::string Texto(db::TQuery& q, const std::string& campo) {
    if (q.IsEmpty()) return {};
    db::TField* f = q.FieldByName(campo);
    return f->IsNull() ? std::string() : f->AsString();
}

// Null and an empty result both become 0, which callers cannot tell from a stored 0. Where the
// difference matters, as for the next number in NumeraNota, the field's IsNull has to be asked
// directly.
double Numero(db::TQuery& q, const std::string& campo) {
    if (q.IsEmpty()) return 0;
    db::TField* f = q.FieldByName(campo);
    return f->IsNull() ? 0.0 : f->AsFloat();
}

// For columns that arrive as real dates, such as those of SqlCabecalhoClienteDoFormulario. An
// empty result or a null gives an empty text.
std::string TextoDataHora(db::TQuery& q, const std::string& campo) {
    if (q.IsEmpty()) return {};
    db::TField* f = q.FieldByName(campo);
    if (f->IsNull()) return {};
    const rtl::TDateTime valor = f->AsDateTime();
    std::string texto = rtl::FormatDateTime("dd/mm/yyyy", valor);
    // The whole part of the value is the day and the fraction the time, so 45000.5 gets 12:00:00
    // after the date while 45000.0 prints the date alone. A time of exactly midnight is thus not
    // shown. In the mask nn stands for minutes, as mm is the month.
    if (valor != std::floor(valor)) texto += " " + rtl::FormatDateTime("hh:nn:ss", valor);
    return texto;
}

// ---- Formats

std::string Formata(const std::string& mascara, double valor) { return rtl::FormatFloat(mascara, valor); }

// Formats zero and negative values too, so a total box always shows a figure; SePositivoDireita is
// the variant that leaves the box blank.
std::string ValorDireita(double valor) { return AlinhaDireita(Formata(MascaraValor, valor), 10); }

// Zero and negative values give an empty text, so 0 or -5 leaves the cell blank instead of
// printing a figure.
std::string SePositivo(double valor, const std::string& mascara) {
    return valor > 0 ? Formata(mascara, valor) : std::string();
}

std::string SePositivoDireita(double valor) { return valor > 0 ? ValorDireita(valor) : std::string(); }

// Expects bare digits, and only their count picks the form: more than 11 gives the company form,
// otherwise the personal one. 12345678000190 becomes 12.345.678/0001-90, and 12345678901 becomes
// 123.456.789-01. Copy counts from 1.
std::string MascaraDocumento(const std::string& d) {
    auto pedaco = [&](int inicio, int n) { return rtl::Copy(d, inicio, n); };
    if (rtl::Length(d) > 11)
        return pedaco(1, 2) + "." + pedaco(3, 3) + "." + pedaco(6, 3) + "/" + pedaco(9, 4) + "-" + pedaco(13, 2);
    return pedaco(1, 3) + "." + pedaco(4, 3) + "." + pedaco(7, 3) + "-" + pedaco(10, 2);
}

// Keeps the last six digits only, so 1234567 becomes 234567 and 1000000 becomes 000000. NumeraNota
// steps over numbers of that second kind. The %.0f format avoids decimals and exponents.
std::string NumeroSimples(double numero) {
    char texto[32];
    std::snprintf(texto, sizeof texto, "%.0f", numero);
    const std::string s = texto;
    return s.size() > 6 ? s.substr(s.size() - 6) : s;
}

std::string Inicio(const std::string& texto, int n) { return rtl::Copy(texto, 1, n); }

namespace {

// Cuts at fixed widths, in the middle of a word if need be. A text of 300 characters at width 130
// starts pieces at 1, 131 and 261, the last with 40 characters; a maximo of 2 would drop it, and 0
// means no limit. An empty text gives no pieces. Largura must be at least 1, or the start position
// does not advance.
std::vector<std::string> Pedacos(const std::string& texto, int largura, int maximo) {
    std::vector<std::string> pedacos;
    const int total = rtl::Length(texto);
    for (int inicio = 1; inicio <= total && (maximo == 0 || static_cast<int>(pedacos.size()) < maximo);
         inicio += largura)
        pedacos.push_back(rtl::Copy(texto, inicio, largura));
    return pedacos;
}

}  // namespace

// The lines are joined before cutting, so the pieces fill the whole width regardless of the breaks
// stored in the text. LinhasGravadas is the one that keeps those breaks.
std::vector<std::string> PedacosObservacao(const std::string& observacoes, int largura, int maximo) {
    return Pedacos(JuntaLinhas(observacoes), largura, maximo);
}

std::vector<std::string> LinhasGravadas(const std::string& texto) {
    std::vector<std::string> linhas;
    std::string linha;
    // Carriage returns are dropped and each newline closes a line, so blank lines in the middle
    // survive while a final newline adds none: a, CRLF, CRLF, b, CRLF gives a, an empty line and
    // b. Going byte by byte is sound in UTF-8, where neither control character occurs inside a
    // longer sequence.
    for (char ch : texto) {
        if (ch == '\n') {
            linhas.push_back(linha);
            linha.clear();
        } else if (ch != '\r') {
            linha += ch;
        }
    }
    if (!linha.empty()) linhas.push_back(linha);
    return linhas;
}

// Writes the amount in words in capitals, cuts it to the width and then removes the accents piece
// by piece. Words beyond maximo pieces are dropped without notice.
std::vector<std::string> ExtensoEmPedacos(double valor, int largura, int maximo) {
    textprint::TExtenso extenso;
    extenso.Value = rtl::Currency(valor);
    std::vector<std::string> pedacos = Pedacos(rtl::AnsiUpperCase(extenso.Text()), largura, maximo);
    for (std::string& p : pedacos) p = RemoveAcentos(p);
    return pedacos;
}

// ---- The fields of one print line

namespace {

// The first and the last cell (from `coluna`) of a text's printed
// characters; {0, -1} when it prints none.
struct TFaixa {
    int De = 0, Ate = -1;
    bool Vazia() const { return Ate < De; }
};

// Works on code points, not bytes, so an accented letter counts as one cell. Leading and trailing
// blanks stay out of the run but inner ones are part of it: two blanks and 1,50 placed at column
// 10 give cells 12 to 15.
TFaixa Faixa(int coluna, const std::string& texto) {
    const std::u32string t = rtl::Utf8ToUtf32(texto);
    TFaixa f;
    for (size_t k = 0; k < t.size(); ++k)
        if (t[k] > U' ') {
            // The run counts as empty until Ate is set just below, so De is taken from the first
            // printed character only, while Ate moves on with each one.
            if (f.Vazia()) f.De = coluna + static_cast<int>(k);
            f.Ate = coluna + static_cast<int>(k);
        }
    return f;
}

// Whether two runs of printed cells meet or leave no blank between them.
bool Encostam(const TFaixa& a, const TFaixa& b) {
    // The added 1 makes direct neighbours count as touching: 10 to 14 touches 15 to 18, but not 16
    // to 18, which leaves cell 15 blank. A field that prints nothing touches no other.
    return !a.Vazia() && !b.Vazia() && a.De <= b.Ate + 1 && b.De <= a.Ate + 1;
}

}  // namespace

// The width 0 marks a fixed text: Colunas does not move it, though amounts still have to keep
// clear of it.
void TLinhaCampos::Texto(const std::string& campo, int coluna, const std::string& texto, textprint::TEstilos estilos) {
    campos_.push_back(TCampo{campo, texto, coluna, 0, estilos});
}

void TLinhaCampos::Direita(const std::string& campo, int coluna, int largura, const std::string& texto,
                           textprint::TEstilos estilos) {
    // An empty amount stays empty instead of becoming a run of blanks. The width kept here is the
    // box, which lets Colunas shift the amount when it is too long.
    campos_.push_back(TCampo{campo, texto.empty() ? texto : AlinhaDireita(texto, largura), coluna, largura, estilos});
}

// Works out where each field prints, in the order the fields were added, without printing or
// changing them. Conflito uses it to test a line beforehand, and Imprime to place one, so both
// reach the same verdict.
std::vector<int> TLinhaCampos::Colunas(std::optional<TConflito>* conflito) const {
    std::vector<int> colunas;
    for (const TCampo& c : campos_) colunas.push_back(c.Coluna);
    // Measures a field at its current column, so an amount already shifted is seen in its new
    // place by those handled after it.
    auto faixa = [&](size_t k) { return Faixa(colunas[k], campos_[k].Texto); };
    auto livre = [&](size_t k) {
        for (size_t o = 0; o < campos_.size(); ++o)
            if (o != k && Encostam(faixa(k), faixa(o))) return false;
        return true;
    };
    // The amounts that run furthest past their boxes are placed first: the
    // one that meets another is the one named.
    auto excesso = [&](size_t k) { return rtl::Length(campos_[k].Texto) - campos_[k].Largura; };
    std::vector<size_t> ordem(campos_.size());
    for (size_t k = 0; k < ordem.size(); ++k) ordem[k] = k;
    // The sort is stable, so among equal excesses the field added first is placed first and the
    // one named in a conflict does not vary. Fixed texts, with width 0, take part in the sort but
    // are passed over in the loop.
    std::stable_sort(ordem.begin(), ordem.end(), [&](size_t a, size_t b) { return excesso(a) > excesso(b); });
    for (const size_t k : ordem) {
        const TCampo& c = campos_[k];
        // What fits its box stands where the form puts it (fields whose
        // boxes share columns print as the form has them); a longer amount
        // that keeps one blank from every other field too.
        const int comprimento = rtl::Length(c.Texto);
        if (c.Largura == 0 || comprimento <= c.Largura || livre(k)) continue;
        // Shifts the amount left so that it ends where its box ends. With a box at column 50 and
        // width 10, a text of 12 characters starts at 48 and still ends at 59.
        colunas[k] = c.Coluna + c.Largura - comprimento;
        // A shifted amount must start on the paper, at column 1 or later, and clear every other
        // field at its present place.
        if (colunas[k] >= 1 && livre(k)) continue;
        // The form's column is restored, so the remaining amounts are measured against that place.
        // Only the first conflict is kept; the loop still goes through the rest.
        colunas[k] = c.Coluna;
        if (conflito && !*conflito) *conflito = TConflito{c.Nome, rtl::Trim(c.Texto)};
    }
    return colunas;
}

// Lets a layout learn before printing whether the line would be refused, and by which field.
std::optional<TLinhaCampos::TConflito> TLinhaCampos::Conflito() const {
    std::optional<TConflito> conflito;
    (void)Colunas(&conflito);
    return conflito;
}

void TLinhaCampos::Imprime(textprint::TRDprint& rd, double chave) const {
    std::optional<TConflito> conflito;
    const std::vector<int> colunas = Colunas(&conflito);
    // RecusaCampo does not return. As all columns are settled before the first Imp, a refused line
    // prints none of its fields.
    if (conflito) RecusaCampo(chave, conflito->Campo, conflito->Texto);
    for (size_t k = 0; k < campos_.size(); ++k) {
        const TCampo& c = campos_[k];
        if (c.Estilos.Vazio()) rd.Imp(linha_, colunas[k], c.Texto);
        else rd.ImpF(linha_, colunas[k], c.Texto, c.Estilos);
    }
}

// Shows the warning and then raises the silent abort, so the user sees this one message. On the
// way out, the destructor of a TImpressao still in progress cancels the half-printed job.
void RecusaCampo(double chave, const std::string& campo, const std::string& texto) {
    ui::MessageDlg("A nota de entrada " + NumeroSimples(chave) + " não pode ser impressa: " + campo + " (" + texto +
                       ") não cabe no formulário sem cobrir outro campo.",
                   ui::TMsgDlgType::mtWarning, ui::mbOK);
    rtl::Abort();
}

// Cuts the text only when the next field is further right on the same line, leaving one blank
// between them. From column 10 with the next field at 50, 39 characters fit, in cells 10 to 48. If
// the next field is in the neighbouring column, nothing is left to print.
std::string AteOCampo(const std::string& texto, int linha, int coluna, int linhaSeguinte, int colunaSeguinte) {
    if (linha != linhaSeguinte || colunaSeguinte <= coluna) return texto;
    return Inicio(texto, std::max(colunaSeguinte - coluna - 1, 0));
}

// ---- Blocks

TLinhaCampos LinhaItem(int linha, db::TQuery& i, const TColunasItem& c) {
    // The columns are taken by position: material, description, unit, quantity, unit value, total
    // and ICMS rate, so every layout has to list them in this order. Only the two money values are
    // right-aligned with a box, and so only they can be shifted when too long.
    const int* k = c.Colunas;
    TLinhaCampos l(linha);
    l.Texto("CODIGO_MATERIAL", k[0], Texto(i, "CODIGO_MATERIAL"));
    l.Texto("DESCRICAO", k[1], Inicio(Texto(i, "DESCRICAO"), 40));
    l.Texto("UNIDADE_ENTRADA", k[2], Texto(i, "UNIDADE_ENTRADA"));
    l.Texto("QUANTIDADE_UND", k[3], SePositivo(Numero(i, "QUANTIDADE_UND"), MascaraQuantidade));
    l.Direita("VALOR_UNITARIO", k[4], 10, SePositivo(Numero(i, "VALOR_UNITARIO"), MascaraValor));
    l.Direita("VALOR_TOTAL", k[5], 10, SePositivo(Numero(i, "VALOR_TOTAL"), MascaraValor));
    l.Texto("ALIQUOTA_ICMS", k[6], SePositivo(Numero(i, "ALIQUOTA_ICMS"), MascaraAliquota));
    return l;
}

void ImprimeItem(textprint::TRDprint& rd, int linha, db::TQuery& i, const TColunasItem& c, double chave) {
    LinhaItem(linha, i, c).Imprime(rd, chave);
}

// Prints the items from LinhaInicial + 1 down, carrying a running total over each page break, and
// the observations after the last item. An empty item query prints nothing, observations included.
// The callback quebra has to finish the page and leave the printer ready for the next one, because
// the carried total is printed right after it.
void ImprimeItensPaginados(textprint::TRDprint& rd, db::TQuery& itens, const std::string& observacoes,
                           const TPaginacaoItens& p, const std::function<void()>& quebra, double chave) {
    constexpr int Largura = 130;
    const std::string juntas = JuntaLinhas(observacoes);
    // Rounds up: 0 characters need 0 lines, 130 need 1 and 131 need 2. The width must stay the one
    // used for cutting further down, or the reserved room and the printed lines would differ.
    const int linhasObservacao = (rtl::Length(juntas) + Largura - 1) / Largura;
    int linha = p.LinhaInicial, naPagina = 0, indice = 0;
    double transporte = 0;
    for (itens.First(); !itens.Eof(); itens.Next()) {
        ++linha;
        ++indice;
        ++naPagina;
        // The last row is known by comparing the count so far with QTD_ITENS, which the query must
        // carry on each row and which must equal the number of rows. Otherwise no row, or the
        // wrong one, is taken as last, and the observations depend on it.
        const bool ultimo = indice == static_cast<int>(Numero(itens, "QTD_ITENS"));
        // The break comes before the item that does not fit. The last item also needs room for the
        // observations: with 20 per page, a last item in position 19 followed by 2 lines makes 21,
        // so it moves to the next page along with them.
        if (naPagina > p.ItensPorPagina || (ultimo && naPagina + linhasObservacao > p.ItensPorPagina)) {
            // This line takes the place the current item would have had. On a full page that is
            // LinhaInicial + ItensPorPagina + 1, which the form has to leave free. The total does
            // not yet include the current item.
            rd.Imp(linha, 10, "A TRANSPORTAR....           " + Formata(MascaraTransporte, transporte));
            quebra();
            rd.Imp(p.LinhaInicial + 1, 10, "DE TRANSPORTE....           " + Formata(MascaraTransporte, transporte));
            // The carried total occupies position 1 of the new page and the item position 2, which
            // keeps linha equal to LinhaInicial + naPagina.
            naPagina = 2;
            linha = p.LinhaInicial + 2;
        }
        ImprimeItem(rd, linha, itens, p.Colunas, chave);
        // Added only after the item is printed, so a break at the next item carries just what
        // stands on the pages so far.
        transporte += Numero(itens, "VALOR_TOTAL");
        if (ultimo)
            for (const std::string& pedaco : PedacosObservacao(juntas, Largura, 0)) rd.Imp(++linha, p.ColunaObservacao, pedaco);
    }
}

void ImprimeCabecalho(textprint::TRDprint& rd, db::TQuery& c, const TPosicaoCabecalho& p) {
    auto imp = [&](const TCelula& k, const std::string& texto) {
        if (k.Linha > 0) rd.Imp(k.Linha, k.Coluna, texto);
    };
    imp(p.Xis, "XX");
    if (p.Numero.Linha > 0)
        rd.ImpF(p.Numero.Linha, p.Numero.Coluna, Formata(MascaraNumeroNota, Numero(c, "NOTA_ENTRADA")),
                {textprint::Expandido});
    imp(p.Natureza, Inicio(Texto(c, "DESCRICAO_NATUREZA_OPERACAO"), 40));
    imp(p.CodigoNatureza, Texto(c, "CODIGO_NATUREZA_OPERACAO"));
    // The name is cut only if the document cell is on the same line to its right; elsewhere it
    // prints in full.
    imp(p.Razao, AteOCampo(Texto(c, "RAZAO_SOCIAL_FORNECEDOR"), p.Razao.Linha, p.Razao.Coluna, p.Documento.Linha,
                           p.Documento.Coluna));
    imp(p.Documento, MascaraDocumento(Texto(c, "CGC_FORNECEDOR")));
    imp(p.Emissao, Texto(c, "DATA_EMISSAO"));
    imp(p.Endereco, Texto(c, "ENDERECO_FORNECEDOR"));
    imp(p.Bairro, Texto(c, "BAIRRO_FORNECEDOR"));
    imp(p.Cep, Texto(c, "CEP_FORNECEDOR"));
    imp(p.Entrada, Texto(c, "DATA_ENTRADA"));
    imp(p.Cidade, Texto(c, "CIDADE_FORNECEDOR"));
    imp(p.Fone, Texto(c, "FONE_FORNECEDOR"));
    imp(p.Uf, Texto(c, "UF_FORNECEDOR"));
    imp(p.Inscricao, Texto(c, "IE_FORNECEDOR"));
    imp(p.Hora, Texto(c, "HORA_ENTRADA"));
}

// Fills two lines of five boxes each. There is no test for missing cells here, so both lines and
// all the columns have to be set. The boxes printed as 0,00 are constants and do not come from the
// query; the last box of each line is right-aligned in 10 cells.
void ImprimeTotais(textprint::TRDprint& rd, db::TQuery& c, const TPosicaoTotais& p) {
    rd.Imp(p.Linha1, p.Colunas[0], Formata(MascaraValor, Numero(c, "BASE_CALCULO_ICMS")));
    rd.Imp(p.Linha1, p.Colunas[1], Formata(MascaraValor, Numero(c, "VALOR_ICMS")));
    rd.Imp(p.Linha1, p.Colunas[2], "0,00");
    rd.Imp(p.Linha1, p.Colunas[3], "0,00");
    rd.Imp(p.Linha1, p.Colunas[4], ValorDireita(Numero(c, "TOTAL_PRODUTOS")));
    // The first entry alone decides: above 0, the second line uses its own columns, so all five
    // must then be given. Left at 0, it shares those of the first line.
    const int* segunda = p.Colunas2[0] > 0 ? p.Colunas2 : p.Colunas;
    rd.Imp(p.Linha2, segunda[0], Formata(MascaraValor, Numero(c, "FRETE")));
    rd.Imp(p.Linha2, segunda[1], "0,00");
    rd.Imp(p.Linha2, segunda[2], "0,00");
    rd.Imp(p.Linha2, segunda[3], Formata(MascaraValor, Numero(c, "VALOR_IPI")));
    rd.Imp(p.Linha2, segunda[4], ValorDireita(Numero(c, "VALOR_TOTAL")));
}

void ImprimeTransportadora(textprint::TRDprint& rd, db::TQuery& c, const TPosicaoTransportadora& p) {
    // Only the cells the form has are read: a form without a plate box has
    // no plate column either.
    auto texto = [&](int k) -> std::string {
        // The case numbers are the indexes of p.Celulas, so adding or moving a cell means changing
        // this switch, the loop bound and the positions in each layout together. The default case
        // is index 11, the net weight.
        switch (k) {
            case 0: {
                const std::string nome = Texto(c, "RAZAO_SOCIAL_TRANSPORTADORA");
                return p.NomeSemAcentos ? RemoveAcentos(nome) : nome;
            }
            case 1: return Texto(c, "TIPO_FRETE");
            case 2: return Texto(c, "PLACA_CAMINHAO");
            case 3: return MascaraDocumento(Texto(c, "CGC_TRANSPORTADORA"));
            case 4: return Texto(c, "ENDERECO_TRANSPORTADORA");
            case 5: return Texto(c, "CIDADE_TRANSPORTADORA");
            case 6: return Texto(c, "UF_TRANSPORTADORA");
            case 7: return Texto(c, "IE_TRANSPORTADORA");
            case 8: return Texto(c, "QUANTIDADE_VOLUMES");
            case 9: return Texto(c, "ESPECIE_VOLUMES");
            case 10: return ValorDireita(Numero(c, "PESO_BRUTO"));
            default: return ValorDireita(Numero(c, "PESO_LIQUIDO"));
        }
    };
    for (int k = 0; k < 12; ++k) {
        const TCelula& celula = p.Celulas[k];
        // Testing the cell before calling texto is what keeps the columns of absent cells from
        // being read.
        if (celula.Linha <= 0) continue;
        // The plate prints at 12 characters per inch.
        if (k == 2) rd.ImpF(celula.Linha, celula.Coluna, texto(k), {textprint::Comp12});
        else rd.Imp(celula.Linha, celula.Coluna, texto(k));
    }
}

// ---- Own numbering

// The own numbering (see MolduraNota.h): in one transaction of the shared session, the lock
// first, then the invoice read again (another host may have numbered it
// meanwhile: that number stands and nothing is written), the company's
// next number, the host row, the write, the commit. Any failure rolls back
// and puts back only the host row's number. Returns the invoice's number.
double NumeraNota(hostform::THostInvoiceForm& host, const std::string& Tag, double chave, double empresa,
                  double propriedade) {
    hostform::TInvoiceDatabase& banco = host.Database();
    // A transaction the caller has already opened is joined, not nested: the commit or rollback
    // below then settles the caller's pending work as well.
    if (!banco.InTransaction()) banco.StartTransaction();
    // Records whether the host row has received the new number, so that the error path undoes it
    // only in that case.
    bool numeroNoFormulario = false;
    try {
        {
            ui::TOwned<db::TQuery> trava(ui::Create<db::TQuery>(nullptr));
            trava->SetDatabaseName("Data_Base");
            // The lock belongs to the transaction and outlives this query object, lasting until
            // the commit or rollback. Oracle still lets others read the table under it, so a
            // second host is held back only because it takes the same lock before it reads the
            // maximum.
            trava->SQL().SetText("Begin \nlock table zepra_mat.nota_saida_sequencia in exclusive mode; \nEnd; ");
            trava->ExecSQL();
        }
        {
            TConsultaDaNota atual(nullptr,
                                  "SELECT " + Tag + " USO_INTERNO, NOTA_ENTRADA FROM ZEPRA_MAT.NOTA_ENTRADA "
                                  "WHERE SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA",
                                  chave);
            // A filled USO_INTERNO means the invoice already has its number. The commit writes
            // nothing here but releases the lock, so it must come before the return.
            if (!Texto(*atual, "USO_INTERNO").empty()) {
                const double numero = Numero(*atual, "NOTA_ENTRADA");
                banco.Commit();
                return numero;
            }
        }
        TConsultaDaNota proxima(nullptr,
                                "Select " + Tag + " Max(sequencia_nota) + 1 proxima_nota \n"
                                "  from zepra_mat.nota_saida_sequencia \n"
                                " where codigo_empresa = :empresa ",
                                empresa, "empresa");
        // Max without matching rows still returns one row, holding null, so an emptiness test
        // would not notice a company without a sequence. Numero would read that null as 0, hence
        // the direct check.
        if (proxima->FieldByName("proxima_nota")->IsNull())
            throw rtl::Exception("A empresa " + NumeroSimples(empresa) +
                                 " não tem numeração de notas (ZEPRA_MAT.NOTA_SAIDA_SEQUENCIA): a nota não foi numerada");
        double numero = Numero(*proxima, "proxima_nota");
        char texto[32];
        std::snprintf(texto, sizeof texto, "%.0f", numero);
        const std::string digitos = texto;
        // Skips a number whose last six digits are all zero, since NumeroSimples would show it as
        // 000000: 1000000 becomes 1000001. Numbers of up to six digits are left alone.
        if (digitos.size() > 6 && std::stod(digitos.substr(digitos.size() - 6)) == 0) numero += 1;

        // The flag is set only after this call returns, so a failure inside it does not lead to
        // undoing a number that was not set.
        host.DefineNumeroArmazenado(numero);
        numeroNoFormulario = true;
        ui::TOwned<db::TQuery> grava(ui::Create<db::TQuery>(nullptr));
        grava->SetDatabaseName("Data_Base");
        // Sequence, invoice and stock account change in one block, so all three carry the same
        // number. Unlike SqlMarcaImpressa it holds no COMMIT: the commit stays with banco, so an
        // error can still roll everything back.
        grava->SQL().SetText(
            "BEGIN\n"
            " UPDATE " + Tag + " ZEPRA_MAT.NOTA_SAIDA_SEQUENCIA SET SEQUENCIA_NOTA = :NUMERO\n"
            "  WHERE CODIGO_EMPRESA = :EMPRESA;\n"
            " UPDATE ZEPRA_MAT.NOTA_ENTRADA SET USO_INTERNO = 'I', NOTA_ENTRADA = :NUMERO" +
            std::string(propriedade != 0 ? ", ID_PROPRIEDADE_RURAL = :PROPRIEDADE" : "") +
            "\n  WHERE SEQUENCIAL_NOTA_ENTRADA = :CHAVE;\n"
            " UPDATE ZEPRA_MAT.CONTA_CORRENTE_ESTOQUE SET DOCUMENTO = :NUMERO\n"
            "  WHERE SEQUENCIAL_MATERIAL IN (SELECT SEQUENCIAL_MATERIAL FROM ZEPRA_MAT.ITEM_ENTRADA\n"
            "                                 WHERE SEQUENCIAL_NOTA_ENTRADA = :CHAVE);\n"
            "END;");
        grava->ParamByName("NUMERO")->SetAsFloat(numero);
        grava->ParamByName("EMPRESA")->SetAsFloat(empresa);
        grava->ParamByName("CHAVE")->SetAsFloat(chave);
        // The parameter exists in the statement only under this same condition, so the two tests
        // must be kept alike. A property of 0 leaves the stored one untouched.
        if (propriedade != 0) grava->ParamByName("PROPRIEDADE")->SetAsFloat(propriedade);
        grava->ExecSQL();
        banco.Commit();
        // Confirmed only after the commit, so the form does not treat the number as final before
        // the database has it.
        host.ConfirmaNumeroArmazenado();
        return numero;
    } catch (...) {
        // The transaction may already be over when the error arrives, hence the test. The rollback
        // also releases the lock on the sequence.
        if (banco.InTransaction()) banco.Rollback();
        if (numeroNoFormulario) host.DesfazNumeroArmazenado();
        throw;
    }
}

// ---- Run

hostform::THostInvoiceForm& FormularioNota(ui::TComponent* AOwner) {
    // The cast gives null both for a null owner and for a form of another type. Either raises a
    // real error with a message, not the silent abort.
    auto* form = dynamic_cast<hostform::THostInvoiceForm*>(AOwner);
    if (!form) throw rtl::Exception("O formulário da nota fiscal de entrada não foi informado para a impressão");
    return *form;
}

// Tells the user the limit and then leaves through the silent abort, so code after a call to it
// does not run.
void LimiteExcedido(const std::string& mensagem) {
    ui::MessageDlg(mensagem, ui::TMsgDlgType::mtInformation, ui::mbOK);
    rtl::Abort();
}

// Hands the invoice to the first destination listed for this company and then aborts, so that the
// calling layout does not print it a second time. It returns only when no company matches. Call it
// before creating a TImpressao, whose destructor would cancel the job on that abort.
void EntregaPorEmpresa(double empresa, std::initializer_list<TEntrega> destinos, ui::TComponent* AOwner,
                       textprint::TRDprint& rd, double chave) {
    for (const TEntrega& d : destinos) {
        if (d.Empresa != empresa) continue;
        d.Layout(AOwner, rd, chave);
        rtl::Abort();
    }
}

// The settings go in before Abrir starts the job. They are made on the host's own printer object
// and are not put back afterwards. UsaGerenciadorImpr keeps the host's value unless the layout
// asks to define it.
TImpressao::TImpressao(textprint::TRDprint& rdprint, const TConfigImpressora& c) : rd_(rdprint) {
    rd_.FonteTamanhoPadrao = c.Fonte;
    rd_.TamanhoQteColunas = c.Colunas;
    rd_.TamanhoQteLinhas = c.Linhas;
    rd_.TamanhoQteLPP = c.LPP;
    if (c.DefineGerenciador) rd_.UsaGerenciadorImpr = c.UsaGerenciadorImpr;
    rd_.Abrir();
}

// Any exit without Conclui or Abandona, including an exception in the middle of a page, cancels
// the job instead of leaving it open.
TImpressao::~TImpressao() {
    if (!concluida_) rd_.Abortar();
}

bool TImpressao::Conclui(bool setupUmaVez) {
    // The printer's Tag remembers that Setup has run. As it lives in the host's printer and not in
    // this object, later jobs on the same printer skip Setup too.
    if (setupUmaVez && rd_.Tag == 0) {
        rd_.Setup();
        rd_.Tag = 1;
    }
    // Set before Fechar, so that if closing throws, the destructor does not cancel the job on top
    // of it. A failure in Setup comes earlier and still leads to Abortar.
    concluida_ = true;
    return rd_.Fechar();
}

void TImpressao::Abandona() {
    // Set first so that the destructor does not call Abortar a second time.
    concluida_ = true;
    rd_.Abortar();
}

}  // namespace invoiceprint
