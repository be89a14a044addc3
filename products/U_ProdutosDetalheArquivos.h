// Files the product editor names from the database (the sheet's document,
// the photos): their bare file name, and the hand-over of a local copy to
// the desktop, only when its bytes are of the kind the editor admits.
#pragma once

#include <string>

#include "platform/net/Shell.h"
#include "platform/ui/Dialogs.h"
// The bare file names, the same as the technical-sheet editor's.
#include "techsheets/U_FichaTecnicaDetalhe.h"

// Opens the local file with the desktop's "open" when its signature is of
// the kind given; otherwise raises net::EShellError and starts nothing.
inline void AbreDocumentoTemporario(const std::string& Caminho, net::DocumentKind Tipo) {
    if (net::DocumentKindOfFile(Caminho) != Tipo)
        throw net::EShellError("O arquivo " + Caminho + " não é um documento " + net::DocumentKindName(Tipo) +
                               " e não foi aberto.");
    ui::ShellExecute("open", Caminho);
}
