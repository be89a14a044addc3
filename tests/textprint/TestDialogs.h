// A scripted interaction for the text-page printer tests: queued answers for
// the set-up dialog and the preview, and a record of what was asked.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/textprint/PrinterDialogs.h"
#include "platform/textprint/TRDprint.h"

namespace textprint::testing {

class ScriptedDialogs : public PrinterDialogs {
public:
    // Answers of the set-up dialog in turn; each may change the data first.
    // With the queue empty the dialog answers OK.
    std::deque<std::function<bool(TDadosSetup&)>> SetupAnswers;
    std::deque<bool> PreviewAnswers;  // empty: print

    std::vector<TDadosSetup> SetupShown;
    std::vector<int> PreviewPages;  // page count of each preview shown
    std::vector<std::string> Messages;

    bool Setup(TRDprint&, TDadosSetup& dados) override {
        SetupShown.push_back(dados);
        if (SetupAnswers.empty()) return true;
        auto answer = std::move(SetupAnswers.front());
        SetupAnswers.pop_front();
        return answer(dados);
    }
    bool Preview(TRDprint&, const TRelatorio& relatorio) override {
        PreviewPages.push_back(static_cast<int>(relatorio.Paginas.size()));
        if (PreviewAnswers.empty()) return true;
        bool answer = PreviewAnswers.front();
        PreviewAnswers.pop_front();
        return answer;
    }
    void Mensagem(TRDprint&, const std::string& texto) override { Messages.push_back(texto); }
};

// Installs the script for the life of a test.
class InstalledDialogs {
public:
    explicit InstalledDialogs(PrinterDialogs& d) { SetPrinterDialogs(&d); }
    ~InstalledDialogs() { SetPrinterDialogs(nullptr); }
};

}  // namespace textprint::testing
