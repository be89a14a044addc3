// The scheme the payload builders share: create the webhook client (its
// session's failure escapes), check that the resource is enabled, read the
// row by its key, compose the document and send it, catching every other
// error into the result text.
#pragma once

#include <string>

namespace db {
class TQuery;
}

struct TNotificacao {
    const char* Recurso;      // "Produtos" or "Familia": resource and "documento"
    db::TQuery* Consulta;     // the payload query
    const char* Parametro;    // its key parameter
    const char* NaoEncontrado;
    // The field whose text is "id_integracao"; null: the key text given.
    const char* CampoChave;
};

std::string EnviaNotificacao(const TNotificacao& ANotificacao, const std::string& AChave, const std::string& AOperacao,
                             const std::string& AJsonRetorno);
