// The scheme the payload builders share: create the webhook client (its
// session's failure escapes), check that the resource is enabled, read the
// row by its key, compose the document and send it, catching every other
// error into the result text.
#pragma once

#include <chrono>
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

// The total time limit of a notification: it is sent from inside a save
// while the person waits, so a service that never answers must not hold the
// save for the platform's whole request limit. The setting WEBHOOK_TIMEOUT
// of zepra.conf, in whole seconds; 30 when missing or not a positive number
// (the platform's own request limit, when shorter, still holds).
std::chrono::milliseconds LimiteNotificacao();

// Sends the notification within LimiteNotificacao (a time-out is logged
// and its message is the result, as any other failure's).
std::string EnviaNotificacao(const TNotificacao& ANotificacao, const std::string& AChave, const std::string& AOperacao,
                             const std::string& AJsonRetorno);
