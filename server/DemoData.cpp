// Demo rows (see DemoData.h). The company logos are drawn here with cairo
// and stored as PNG files in ZEPRA_FIS.EMPRESA.LOGOTIPO.
#include "server/DemoData.h"

#include <cairo.h>

#include <cmath>

#include <string>
#include <utility>
#include <vector>

#include "platform/db/Connection.h"

namespace server {

namespace {


// Cairo hands over the PNG in several pieces, and closure is the string that collects them. The
// explicit length matters because PNG data contains zero bytes.
cairo_status_t AppendPng(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// A 240 x 80 logo: a rounded band in the company's colour with its initials.
db::Blob Logotipo(const std::string& sigla, double r, double g, double b) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 240, 80);
    cairo_t* cr = cairo_create(surface);
    // The whole surface is painted white first, so the margin and the corners outside the band are
    // white rather than transparent.
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    // The band leaves a 4 pixel margin on each side: it runs from 4 to 236 across and from 4 to 76
    // down.
    const double x = 4, y = 4, w = 232, h = 72, rad = 14;
    // Starts the outline without a current point, so no stray line leads into the first arc. Each
    // arc is a quarter turn in radians, clockwise from the top right corner because y grows
    // downwards. Cairo joins one arc to the next with a straight line, which draws the sides.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - rad, y + rad, rad, -1.5708, 0);
    cairo_arc(cr, x + w - rad, y + h - rad, rad, 0, 1.5708);
    cairo_arc(cr, x + rad, y + h - rad, rad, 1.5708, 3.14159);
    cairo_arc(cr, x + rad, y + rad, rad, 3.14159, 4.71239);
    cairo_close_path(cr);
    cairo_set_source_rgb(cr, r, g, b);
    cairo_fill(cr);
    cairo_select_font_face(cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 44);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, sigla.c_str(), &ext);
    // Centres the drawn ink on (120, 40), the middle of the surface. The bearing is the gap
    // between the text origin and the ink, so it has to be taken off as well. With a width of 60
    // and a bearing of 2, the origin is at 88 and the ink runs from 90 to 150.
    cairo_move_to(cr, 120 - ext.width / 2 - ext.x_bearing, 40 - ext.height / 2 - ext.y_bearing);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_show_text(cr, sigla.c_str());
    std::string png;
    // The status is kept and tested only after both cairo objects are released, so the exception
    // below doesn't leak them. The PNG must be written while the surface still exists.
    cairo_status_t status = cairo_surface_write_to_png_stream(surface, AppendPng, &png);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) throw db::EDbError(0, "cannot draw the demo logo");
    return db::Blob(png.begin(), png.end());
}

// Companies 1 and 2 get a drawn logo, with colour components from 0 to 1. Company 3 stores NULL,
// so the demo also has a company without a logo.
void Empresas(db::Connection& c) {
    const char* sql = "INSERT INTO ZEPRA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, LOGOTIPO) VALUES (:CODIGO, :RAZAO, :LOGO)";
    c.Execute(sql, {{"CODIGO", 1}, {"RAZAO", "Frigorífico Vale Verde Ltda"}, {"LOGO", Logotipo("VV", 0.05, 0.45, 0.25)}});
    c.Execute(sql, {{"CODIGO", 2}, {"RAZAO", "Vale Verde Alimentos - Filial Cascavel"}, {"LOGO", Logotipo("VVA", 0.10, 0.30, 0.60)}});
    c.Execute(sql, {{"CODIGO", 3}, {"RAZAO", "Charqueada Serra Alta S.A."}, {"LOGO", db::Value()}});
}

void Configuracao(db::Connection& c) {
    c.Execute("INSERT INTO ZEPRA.CONFIG_ZEPRA (ATIVA_CAD_PRODUTO_SUPRIMENTO, VALIDAR_EAN_PRODUTO) VALUES (1, 1)");
}

// The flags are denials: 1 takes the right away. ZEPRA may do everything, VENDAS may not delete,
// and CONSULTA may not change anything.
void Permissoes(db::Connection& c) {
    const char* sql = "INSERT INTO ZEPRA.PERMISSAO_USUARIO (USUARIO, NO_INSERT, NO_UPDATE, NO_DELETE) "
                      "VALUES (:USUARIO, :NI, :NU, :ND)";
    c.Execute(sql, {{"USUARIO", "ZEPRA"}, {"NI", 0}, {"NU", 0}, {"ND", 0}});
    c.Execute(sql, {{"USUARIO", "VENDAS"}, {"NI", 0}, {"NU", 0}, {"ND", 1}});
    c.Execute(sql, {{"USUARIO", "CONSULTA"}, {"NI", 1}, {"NU", 1}, {"ND", 1}});
}

// The webhook service is registered without an address: notifications stay
// off in the demo until an address is set.
void Integracoes(db::Connection& c) {
    // NEXTVAL both numbers the service and sets the CURRVAL that the resource rows use below. This
    // insert must therefore come first and on the same session.
    c.Execute("INSERT INTO zepra_mat.integracao_api (id_integracao_api, nome, url, usuario, senha) "
              "VALUES (zepra_mat.sq_integracao_api.NEXTVAL, 'TorvanelWebhooks', NULL, NULL, NULL)");
    // CURRVAL belongs to the service's sequence and doesn't move as resources are added, so both
    // resources hang on the same service.
    const char* sql = "INSERT INTO zepra_mat.integracao_recurso (id_integracao_recurso, id_integracao_api, nome_recurso, "
                      "stored_procedure, resolve_automatico) VALUES (zepra_mat.sq_integracao_recurso.NEXTVAL, "
                      "zepra_mat.sq_integracao_api.CURRVAL, :NOME, :CAMINHO, 0)";
    c.Execute(sql, {{"NOME", "Produtos"}, {"CAMINHO", "produtos"}});
    c.Execute(sql, {{"NOME", "Familia"}, {"CAMINHO", "familias"}});
}

// ---- Purchase invoices ------------------------------------------------------

// Two more companies (plants 4 and 5 of one firm, whose layouts take their invoices) and the numbering rows of
// the companies that number their invoices themselves.
void EmpresasDasNotas(db::Connection& c) {
    const char* sql = "INSERT INTO ZEPRA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (:CODIGO, :RAZAO)";
    c.Execute(sql, {{"CODIGO", 4}, {"RAZAO", "Frigorífico Corvaneth - Planta Pradovix"}});
    c.Execute(sql, {{"CODIGO", 5}, {"RAZAO", "Frigorífico Corvaneth - Planta Ombrelsa"}});
    // Companies 1, 2, 4 and 5 get a numbering row. Company 3 has none, and its one invoice, 321,
    // comes with its number already set.
    const char* seq = "INSERT INTO ZEPRA_MAT.NOTA_SAIDA_SEQUENCIA (CODIGO_EMPRESA, SEQUENCIA_NOTA) VALUES (:E, :S)";
    c.Execute(seq, {{"E", 1}, {"S", 4520}});
    c.Execute(seq, {{"E", 2}, {"S", 180}});
    c.Execute(seq, {{"E", 4}, {"S", 77}});
    c.Execute(seq, {{"E", 5}, {"S", 12}});
    // Company 1's invoice parameters: no own numbering control, species NF.
    c.Execute("INSERT INTO ZEPRA_VEN.PARAMETROS (CODIGO_EMPRESA, CONTROLA_NUMERACAO_NOTA, ESPECIE, SERIE, "
              "IMPRIME_TIPO_NOTA) VALUES (1, 0, 'NF', '1', 2)");
}

// Who the invoices name: a producer (customer 7, a person) on a rural
// property, a supplier (20, a company), a carrier, cities, materials.
void CadastrosDasNotas(db::Connection& c) {
    // The key numbers set in this function are repeated as literals in NotaDeEntrada: customer 7,
    // supplier 20, carrier 3, category 1, operation 1101, property 1 and title species 1. Changing
    // one here means changing it there too.
    const char* ent =
        "INSERT INTO ZEPRA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, TIPO_ENTIDADE, NOME, CPF_CNPJ, RG_INSCRICAO, "
        "ENDERECO, NUMERO, BAIRRO, CIDADE, CEP, FONE, UF) VALUES (:ID, :COD, :TIPO, :NOME, :DOC, :IE, :END, :NUM, "
        ":BAI, :CID, :CEP, :FONE, :UF)";
    c.Execute(ent, {{"ID", 1}, {"COD", 1507}, {"TIPO", "F"}, {"NOME", "João Batista Moreira"}, {"DOC", "123.456.789-09"},
                    {"IE", "9012345678"}, {"END", "Estrada do Cerrado"}, {"NUM", "km 12"}, {"BAI", "Zona Rural"},
                    {"CID", "Rio Verde"}, {"CEP", "75900-000"}, {"FONE", "(64) 3621-4455"}, {"UF", "GO"}});
    c.Execute(ent, {{"ID", 2}, {"COD", 3020}, {"TIPO", "J"}, {"NOME", "Embalagens Planalto Ltda"},
                    {"DOC", "12.345.678/0001-95"}, {"IE", "104.556.789.112"}, {"END", "Rua das Indústrias"},
                    {"NUM", "450"}, {"BAI", "Distrito Industrial"}, {"CID", "Anápolis"}, {"CEP", "75132-000"},
                    {"FONE", "(62) 3314-2000"}, {"UF", "GO"}});
    // The customer row repeats the data of entity 1 and links to it by ID_ENTIDADE. The tax number
    // is stored here as digits only, while the entity keeps it with punctuation.
    c.Execute("INSERT INTO ZEPRA_FIN.CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE, RAZAO_SOCIAL, ENDERECO, NUMERO, BAIRRO, "
              "CIDADE, CEP, UF, INSCRICAO_ESTADUAL, CGC, FONE) VALUES (7, 1, 'João Batista Moreira', "
              "'Estrada do Cerrado', 'km 12', 'Zona Rural', 'Rio Verde', '75900-000', 'GO', '9012345678', "
              "'12345678909', '(64) 3621-4455')");
    c.Execute("INSERT INTO ZEPRA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, ID_ENTIDADE) VALUES (20, 2)");
    // The plate is the same as the one written on the invoices, so carrier and vehicle agree.
    c.Execute("INSERT INTO ZEPRA_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL, CGC, INSCRICAO_ESTADUAL, "
              "ENDERECO, NUMERO, BAIRRO, CIDADE, UF, PLACA_VEICULO) VALUES (3, 'Transportes Cerrado Sul Ltda', "
              "'98765432000110', '105998877', 'Avenida Goiás', '1200', 'Centro', 'Rio Verde', 'GO', 'KLM4D21')");
    // The postal code row below points to this city by its number. The rural property has no city
    // of its own in the ZEPRA_PEC table, only that postal code.
    c.Execute("INSERT INTO ZEPRA_FIN.CIDADE (ID_CIDADE, DESCRICAO, UF) VALUES (5208707, 'Rio Verde', 'GO')");
    c.Execute("INSERT INTO ZEPRA_FIN.CEP (CEP, CODIGO_CIDADE) VALUES ('75909-899', 5208707)");
    c.Execute("INSERT INTO ZEPRA_PEC.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, DESCRICAO, INSCRICAO_PRODUTOR, BAIRRO, CEP) "
              "VALUES (1, 'Fazenda Boa Esperança', 'PR-11.220.334', 'Córrego Fundo', '75909-899')");
    // The same property under the same id in a second schema, this time with city, state and tax
    // number. The two rows should be kept in step.
    c.Execute("INSERT INTO zepra_coop.propriedade_rural (id_propriedade_rural, endereco, bairro, cidade, cep, uf, "
              "inscricao_estadual, inscricao_produtor, cnpj) VALUES (1, 'Fazenda Boa Esperança', 'Córrego Fundo', "
              "'Rio Verde', '75909-899', 'GO', NULL, 'PR-11.220.334', '12345678909')");
    c.Execute("INSERT INTO ZEPRA_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, FRETE) "
              "VALUES (1, 'Compra de gado para abate', 0)");
    c.Execute("INSERT INTO ZEPRA_MAT.NATUREZA_OPERACAO (CODIGO_NATUREZA_OPERACAO, NOME) "
              "VALUES (1101, 'Compra para industrialização')");
    c.Execute("INSERT INTO ZEPRA_FIN.ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE) VALUES (1, 'TIT')");
    c.Execute("INSERT INTO ZEPRA_FIN.ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE) VALUES (2, 'DUP')");
    // Classification 1 goes to the cattle and 2 to the cardboard box, and the materials below
    // refer to them by these ids. The service material has none.
    c.Execute("INSERT INTO ZEPRA_FIS.CLASSIFICACAO_FISCAL (ID_CLASSIFICACAO_FISCAL, CODIGO_NCM, CODIGO_CLASSIFICACAO) "
              "VALUES (1, '01022990', 'A')");
    c.Execute("INSERT INTO ZEPRA_FIS.CLASSIFICACAO_FISCAL (ID_CLASSIFICACAO_FISCAL, CODIGO_NCM, CODIGO_CLASSIFICACAO) "
              "VALUES (2, '48191000', 'B')");
    // The type is P for the cattle, M for the box and S for the service. NotaDeEntrada writes the
    // same letters on its items, so the two must agree.
    const char* mat = "INSERT INTO ZEPRA_MAT.MATERIAL (CODIGO_MATERIAL, NOME, TIPO_MATERIAL, ID_CLASSIFICACAO_FISCAL) "
                      "VALUES (:C, :N, :T, :F)";
    c.Execute(mat, {{"C", "100101"}, {"N", "BOI GORDO PARA ABATE"}, {"T", "P"}, {"F", 1}});
    c.Execute(mat, {{"C", "100102"}, {"N", "VACA GORDA PARA ABATE"}, {"T", "P"}, {"F", 1}});
    c.Execute(mat, {{"C", "200310"}, {"N", "CAIXA DE PAPELAO 60X40"}, {"T", "M"}, {"F", 2}});
    c.Execute(mat, {{"C", "900001"}, {"N", "SERVICO DE CARREGAMENTO"}, {"T", "S"}, {"F", db::Value()}});
    c.Execute("INSERT INTO ZEPRA_VEN.PRODUTO (CODIGO_PRODUTO, CODIGO_MATERIAL, NOME, ID_CLASSIFICACAO_FISCAL) "
              "VALUES ('100101', '100101', 'BOI GORDO PARA ABATE', 1)");
}

// What differs from one demo invoice to the next. Chave is the invoice's key, and its number and
// its titles' numbers are built from it: 301 gives invoice 4301 and titles 301/1 and 301/2.
struct NotaDemo {
    int Chave;
    int Empresa;
    bool Numerada;  // the numbering layouts' invoices come without a number
    int Itens;
};

// Writes one invoice in full: header, items with their stock rows, totals, then two titles to pay.
// The item and titulo counters belong to the caller and run on across invoices, because they are
// used as keys of whole tables.
void NotaDeEntrada(db::Connection& c, const NotaDemo& n, int& item, int& titulo) {
    // The header goes in with zero totals and weights, since these are known only after the items
    // are computed. The freight of 150 is fixed here and added again as a literal further down, so
    // the figures must change together.
    c.Execute("INSERT INTO ZEPRA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, NOTA_ENTRADA, CODIGO_EMPRESA, "
              "CODIGO_FORNECEDOR, CODIGO_CLIENTE, ESPECIE, SERIE, DATA_EMISSAO, DATA_ENTRADA, TOTAL_PRODUTOS, "
              "VALOR_TOTAL, FRETE, DESCONTOS, DESPESAS_ACESSORIAS, OBSERVACOES, USO_INTERNO, SITUACAO, "
              "ID_PROPRIEDADE_RURAL, SEQUENCIAL_CATEGORIA_ENTRADA, SEQUENCIAL_TRANSPORTADORA, PLACA_VEICULO, "
              "ESPECIE_VOLUMES, PESO_BRUTO, PESO_LIQUIDO, ORIGEM, CODIGO_NATUREZA_OPERACAO) VALUES (:K, :NUM, :EMP, "
              "20, 7, 'NF', '1', TO_DATE('10/12/2026','DD/MM/YYYY'), TO_DATE('11/12/2026','DD/MM/YYYY'), 0, 0, 150, "
              "0, 0, :OBS, NULL, 'A', :PROP, 1, 3, 'KLM4D21', 'CABECAS', 0, 0, 'N', 1101)",
              {{"K", n.Chave},
               {"NUM", n.Numerada ? db::Value(4000 + n.Chave) : db::Value()},
               {"EMP", n.Empresa},
               // the producer's rural property on the own-numbering layouts' invoices
               {"PROP", n.Chave == 304 || n.Chave == 305 ? db::Value(1) : db::Value()},
               {"OBS", "Gado vistoriado na origem.\nGTA 0012345 serie A."}});
    // Both arrays are indexed by the item's position modulo 3, so they must keep the same order
    // and length: two kinds of cattle counted by head, then boxes by unit.
    const char* materiais[] = {"100101", "100102", "200310"};
    const char* unidades[] = {"CB", "CB", "UN"};
    double total = 0, peso = 0;
    const char* sqlItem =
        "INSERT INTO ZEPRA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, "
        "SEQUENCIAL_MATERIAL, QUANTIDADE_UND, UNIDADE_ENTRADA, VALOR_UNITARIO_ITEM, VALOR_UNITARIO, VALOR_TOTAL, "
        "CODIGO_SITUACAO_TRIBUTARIA, ICMS, IPI, VALOR_IPI, TIPO_ITEM) VALUES (:I, :K, :M, :I, :Q, :U, :V, :V, :T, '090', "
        ":ICMS, :IPI, :VIPI, :TIPO)";
    for (int i = 0; i < n.Itens; ++i) {
        // Raised before use, so the first item of the first invoice is number 1.
        ++item;
        const int m = i % 3;
        // For a three-item invoice: 10 x 2480.50 = 24805.00, 11 x 2470.50 = 27175.50 and 202 x
        // 2.40 = 484.80. The cattle price falls by 10 per position and is still 2200.50 at the
        // last cattle item of the 30-item invoice.
        const double quantidade = m == 2 ? 200 + i : 10 + i;
        const double unitario = m == 2 ? 2.4 : 2480.5 - 10 * i;
        const double valor = std::round(quantidade * unitario * 100) / 100;
        // Five percent, rounded to the cent: 484.80 x 5 = 2424, which gives 24.24. Only the boxes
        // carry this tax, and it is stored on the item without being added to the invoice total.
        const double ipi = m == 2 ? std::round(valor * 5) / 100 : 0;
        // The item number also serves as SEQUENCIAL_MATERIAL, through the repeated :I. Cattle
        // items get ICMS 12 and no IPI, boxes IPI 5 and no ICMS.
        c.Execute(sqlItem, {{"I", item}, {"K", n.Chave}, {"M", materiais[m]}, {"Q", quantidade}, {"U", unidades[m]},
                            {"V", unitario}, {"T", valor}, {"ICMS", m == 2 ? 0.0 : 12.0}, {"IPI", m == 2 ? 5.0 : 0.0},
                            {"VIPI", ipi}, {"TIPO", m == 2 ? "M" : "P"}});
        // The stock row takes the item's number for both its keys, so it can be matched to the
        // item through SEQUENCIAL_MATERIAL. DOCUMENTO starts empty.
        c.Execute("INSERT INTO ZEPRA_MAT.CONTA_CORRENTE_ESTOQUE (SEQUENCIAL_CONTA_CORRENTE, SEQUENCIAL_MATERIAL, DOCUMENTO) "
                  "VALUES (:I, :I, NULL)",
                  {{"I", item}});
        total += valor;
        // Weight per unit is 480 for cattle and 0.4 for boxes. The three-item invoice comes to
        // 4800 + 5280 + 80.8 = 10160.8.
        peso += quantidade * (m == 2 ? 0.4 : 480);
    }
    // Replaces the zeros of the header. With three items the products total 52465.30 and the
    // invoice 52615.30 with freight. Net weight is taken as 98 percent of gross.
    c.Execute("UPDATE ZEPRA_MAT.NOTA_ENTRADA SET TOTAL_PRODUTOS = :T, VALOR_TOTAL = :V, PESO_BRUTO = :PB, "
              "PESO_LIQUIDO = :PL WHERE SEQUENCIAL_NOTA_ENTRADA = :K",
              {{"T", total}, {"V", total + 150}, {"PB", peso}, {"PL", peso * 0.98}, {"K", n.Chave}});
    const char* sqlTitulo =
        "INSERT INTO ZEPRA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, SEQUENCIAL_NOTA_ENTRADA, "
        "SEQUENCIAL_ESPECIE_TITULO, NUMERO_TITULO, DATA_VENCIMENTO, VALOR) VALUES (:S, :K, 1, :N, "
        "TO_DATE(:D,'DD/MM/YYYY'), :V)";
    // Half the invoice total, rounded to the cent: 52615.30 gives 26307.65. The other title takes
    // the remainder instead of a second rounding, so the two add up to the total even when the
    // cents are odd.
    const double parcela = std::round((total + 150) * 50) / 100;
    // The second instalment is inserted first, so key order is the reverse of due date order. A
    // reader that wants the instalments in sequence has to sort them by date or number.
    c.Execute(sqlTitulo, {{"S", ++titulo}, {"K", n.Chave}, {"N", std::to_string(n.Chave) + "/2"},
                          {"D", "09/02/2027"}, {"V", total + 150 - parcela}});
    c.Execute(sqlTitulo, {{"S", ++titulo}, {"K", n.Chave}, {"N", std::to_string(n.Chave) + "/1"},
                          {"D", "10/01/2027"}, {"V", parcela}});
}

// Invoices 301-318, one per print entry point in the order the host lists
// them, each in a company that entry point prints itself (the numbering
// layouts' 304, 305 and 318 without a number); 319 and 320 for the plants
// 4 and 5, 321 for company 3, 322 with 30 items.
void NotasDeEntrada(db::Connection& c) {
    std::vector<NotaDemo> notas;
    for (int k = 301; k <= 318; ++k) {
        // 308 goes to company 4 and 310 to company 5, the rest of this range to company 1.
        const int empresa = k == 308 ? 4 : k == 310 ? 5 : 1;
        const bool numerada = k != 304 && k != 305 && k != 318;
        notas.push_back({k, empresa, numerada, 3});
    }
    notas.push_back({319, 4, true, 3});
    notas.push_back({320, 5, true, 3});
    notas.push_back({321, 3, true, 3});
    // Ten times the usual number of items, to have one long invoice.
    notas.push_back({322, 1, true, 30});
    // Both counters start at zero and are shared by all the invoices. 21 invoices of 3 items and
    // one of 30 use item numbers 1 to 93 and title numbers 1 to 44, and the service item added
    // afterwards takes 94.
    int item = 0, titulo = 0;
    for (const NotaDemo& n : notas) NotaDeEntrada(c, n, item, titulo);
    // 302 also takes services: a loading service and its ISS credited.
    c.Execute("INSERT INTO ZEPRA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, "
              "QUANTIDADE_UND, UNIDADE_ENTRADA, VALOR_UNITARIO_ITEM, VALOR_TOTAL, CODIGO_SITUACAO_TRIBUTARIA, ICMS, "
              "VALOR_IPI, TIPO_ITEM) VALUES (:I, 302, '900001', 2, 'SV', 350, 700, '090', 0, 0, 'S')",
              {{"I", ++item}});
    // The credited tax of 35 is 5 percent of the service's value of 700, so the two figures belong
    // together.
    c.Execute("INSERT INTO ZEPRA_MAT.TRIBUTACAO_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_TIPO_IMPOSTO, IMPOSTO_CREDITADO) "
              "VALUES (302, 11, 35)");
}

}  // namespace

// Needs the schemas and their sequences in place, so callers create the schema and prepare the
// session first. The groups run in order of dependence: companies and registers come before the
// invoices that name them. Keys are mostly fixed numbers, which suits a fresh database and not a
// second run on the same one. It opens no transaction and lets errors through, leaving commit,
// rollback or removal of the files to the caller.
void FillDemoData(db::Connection& conn) {
    Empresas(conn);
    Configuracao(conn);
    Permissoes(conn);
    Integracoes(conn);
    EmpresasDasNotas(conn);
    CadastrosDasNotas(conn);
    NotasDeEntrada(conn);
}

}  // namespace server
