// Demo rows (see DemoData.h). The company logos are drawn here with cairo
// and stored as PNG files in ZEPRA_FIS.EMPRESA.LOGOTIPO.
#include "server/DemoData.h"

#include <cairo.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/db/Connection.h"

namespace server {

namespace {


cairo_status_t AppendPng(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// A 240 x 80 logo: a rounded band in the company's colour with its initials.
db::Blob Logotipo(const std::string& sigla, double r, double g, double b) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 240, 80);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    const double x = 4, y = 4, w = 232, h = 72, rad = 14;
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
    cairo_move_to(cr, 120 - ext.width / 2 - ext.x_bearing, 40 - ext.height / 2 - ext.y_bearing);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_show_text(cr, sigla.c_str());
    std::string png;
    cairo_status_t status = cairo_surface_write_to_png_stream(surface, AppendPng, &png);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) throw db::EDbError(0, "cannot draw the demo logo");
    return db::Blob(png.begin(), png.end());
}

void Empresas(db::Connection& c) {
    const char* sql = "INSERT INTO ZEPRA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, LOGOTIPO) VALUES (:CODIGO, :RAZAO, :LOGO)";
    c.Execute(sql, {{"CODIGO", 1}, {"RAZAO", "Frigorífico Vale Verde Ltda"}, {"LOGO", Logotipo("VV", 0.05, 0.45, 0.25)}});
    c.Execute(sql, {{"CODIGO", 2}, {"RAZAO", "Vale Verde Alimentos - Filial Cascavel"}, {"LOGO", Logotipo("VVA", 0.10, 0.30, 0.60)}});
    c.Execute(sql, {{"CODIGO", 3}, {"RAZAO", "Charqueada Serra Alta S.A."}, {"LOGO", db::Value()}});
}

void Configuracao(db::Connection& c) {
    c.Execute("INSERT INTO ZEPRA.CONFIG_ZEPRA (ATIVA_CAD_PRODUTO_SUPRIMENTO, VALIDAR_EAN_PRODUTO) VALUES (1, 1)");
}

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
    c.Execute("INSERT INTO zepra_mat.integracao_api (id_integracao_api, nome, url, usuario, senha) "
              "VALUES (zepra_mat.sq_integracao_api.NEXTVAL, 'TorvanelWebhooks', NULL, NULL, NULL)");
    const char* sql = "INSERT INTO zepra_mat.integracao_recurso (id_integracao_recurso, id_integracao_api, nome_recurso, "
                      "stored_procedure, resolve_automatico) VALUES (zepra_mat.sq_integracao_recurso.NEXTVAL, "
                      "zepra_mat.sq_integracao_api.CURRVAL, :NOME, :CAMINHO, 0)";
    c.Execute(sql, {{"NOME", "Produtos"}, {"CAMINHO", "produtos"}});
    c.Execute(sql, {{"NOME", "Familia"}, {"CAMINHO", "familias"}});
}

}  // namespace

void FillDemoData(db::Connection& conn) {
    Empresas(conn);
    Configuracao(conn);
    Permissoes(conn);
    Integracoes(conn);
}

}  // namespace server
