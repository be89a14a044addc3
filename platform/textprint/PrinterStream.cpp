// ESC/P and plain-text encoding of a print job, and its delivery to a port
// or, raw, to the spooler's `lp`.
#include "platform/textprint/PrinterStream.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Text.h"
#include "platform/textprint/TextSink.h"

// Turns a report into one byte string and delivers it whole. PrinterStream picks the encoder: the
// ESC/P one places each text by itself with its own style codes, the plain one prints the lines of
// a character grid; both pass text through Codifica to get one PC850 byte per character.
// TPrinterSink::Output then sends the bytes to a device or file, or pipes them into a spooler
// command. Both routes write through EscreveTudo and report failure as EInOutError.
extern char** environ;

namespace textprint {

namespace {

constexpr char ESC = '\x1b';

// Code page 850, 0x80..0xFF.
constexpr char32_t kCp850[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC,
    0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00F8,
    0x00A3, 0x00D8, 0x00D7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x00AE,
    0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0,
    0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C,
    0x00E3, 0x00C3, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4, 0x00F0, 0x00D0, 0x00CA, 0x00CB,
    0x00C8, 0x0131, 0x00CD, 0x00CE, 0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580, 0x00D3, 0x00DF,
    0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE, 0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4,
    0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8, 0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2,
    0x25A0, 0x00A0,
};

// Text bytes for the printer: PC850, control characters as blanks.
std::string Codifica(const std::string& utf8) {
    std::string out;
    // One byte for each character keeps the columns aligned, and blanking control characters keeps
    // an ESC or line break inside a text from acting as a printer command.
    for (char32_t cp : rtl::Utf8ToUtf32(utf8)) out.push_back(cp < U' ' || cp == 0x7F ? ' ' : Cp850(cp));
    return out;
}

// Each case sets both the base pitch and condensed mode (0x0F on, 0x12 off), so nothing carries
// over from the text before. Comp17 is condensed 10 pitch, Comp20 condensed 12 pitch.
void CodigoPasso(std::string& out, TFonteEstilo passo) {
    switch (passo) {
        case Comp12: out += {ESC, 'M', '\x12'}; break;
        case Comp15: out += {ESC, 'g', '\x12'}; break;
        case Comp17: out += {ESC, 'P', '\x0f'}; break;
        case Comp20: out += {ESC, 'M', '\x0f'}; break;
        default: out += {ESC, 'P', '\x12'}; break;
    }
}

// Sends the "off" codes as well as the "on" codes, so a text's look never depends on the one
// printed before it. The braces append by count, which keeps the zero bytes that a C string would
// end at.
void CodigosEstilo(std::string& out, const TEstiloEfetivo& e) {
    CodigoPasso(out, e.Passo);
    out += {ESC, 'W', e.Expandido ? '\x01' : '\x00'};
    out += {ESC, e.Negrito ? 'E' : 'F'};
    out += {ESC, e.Italico ? '4' : '5'};
    out += {ESC, '-', e.Sublinhado ? '\x01' : '\x00'};
}

// Line spacing and page length, so that a form feed reaches the next form.
void CodigosPagina(std::string& out, const TConfigPagina& config) {
    // The spacing goes first because ESC C measures the page in lines of the current spacing.
    out += {ESC, config.LPP == Oito ? '0' : '2'};
    if (config.Linhas <= 127) {
        out += {ESC, 'C', static_cast<char>(config.Linhas)};
    } else {
        // Longer than the lines form allows: the length in whole inches.
        const int polegadas = std::clamp(
            static_cast<int>(std::lround(config.Linhas / LinhasPorPolegada(config.LPP))), 1, 22);
        // The zero byte selects the form in inches: 132 lines at 6 per inch give 22, the largest
        // value sent.
        out += {ESC, 'C', '\x00', static_cast<char>(polegadas)};
    }
}

std::string StreamEpson(const TRelatorio& trabalho) {
    const TConfigPagina& config = trabalho.Config;
    std::string out;
    // The reset comes first; sent later it would undo the settings that follow.
    out += {ESC, '@'};
    out += {ESC, '(', 't', '\x03', '\x00', '\x01', '\x03', '\x00'};  // table 1 := PC850
    out += {ESC, 't', '\x01'};
    CodigosPagina(out, config);
    const double cpi = CaracteresPorPolegada(config.Fonte);
    for (const TPagina& pagina : trabalho.Paginas) {
        std::vector<const TTextoPagina*> textos;
        for (const TTextoPagina& t : pagina.Textos) textos.push_back(&t);
        // Texts are stored in any order, but the paper only moves forward. Sorting pointers leaves
        // the report untouched, and the stable sort keeps texts of the same line and column in
        // their stored order.
        std::stable_sort(textos.begin(), textos.end(), [](const TTextoPagina* a, const TTextoPagina* b) {
            return a->Linha != b->Linha ? a->Linha < b->Linha : a->Coluna < b->Coluna;
        });
        auto it = textos.begin();
        const int ultima = pagina.UltimaLinha();
        for (int linha = 1; linha <= ultima; ++linha) {
            for (; it != textos.end() && (*it)->Linha == linha; ++it) {
                const TTextoPagina& t = **it;
                // Columns are cells of the default pitch; ESC $ counts 1/60 inch.
                const int posicao = static_cast<int>(std::lround((t.Coluna - 1) * 60.0 / cpi));
                // Low byte first: column 81 at 10 per inch is position 480, sent as 0xE0 0x01. The
                // position is absolute, so the width of the previous text does not matter.
                out += {ESC, '$', static_cast<char>(posicao & 0xFF), static_cast<char>(posicao >> 8)};
                CodigosEstilo(out, ResolveEstilo(config, t.Estilos));
                out += Codifica(t.Texto);
            }
            // Sent for blank lines too, since these line ends are what moves the paper down to the
            // next text.
            out += "\r\n";
        }
        out += '\f';
    }
    return out;
}

std::string StreamTexto(const TRelatorio& trabalho) {
    std::string out;
    for (const TPagina& pagina : trabalho.Paginas) {
        // The grid has already placed the texts in their columns, so here styles and pitches are
        // left out.
        const TPaginaTexto grade = PaginaTexto(trabalho.Config, pagina);
        for (int linha = 1; linha <= pagina.UltimaLinha(); ++linha) {
            out += Codifica(grade.Linha(linha));
            out += "\r\n";
        }
        out += '\f';
    }
    return out;
}

// A write may accept only part of the bytes, so the loop goes on from the count done so far, and a
// call interrupted by a signal is repeated.
void EscreveTudo(int fd, const std::string& bytes, const std::string& onde) {
    std::size_t feito = 0;
    while (feito < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + feito, bytes.size() - feito);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw rtl::EInOutError("Erro ao enviar para " + onde + ": " + std::strerror(errno));
        }
        feito += static_cast<std::size_t>(n);
    }
}

}  // namespace

// ASCII passes unchanged; other characters are searched in the table, whose index plus 0x80 is the
// byte. "ç" (U+00E7) is at index 7 and gives 0x87; a character the page lacks gives "?".
char Cp850(char32_t cp) {
    if (cp < 0x80) return static_cast<char>(cp);
    for (int i = 0; i < 128; ++i)
        if (kCp850[i] == cp) return static_cast<char>(0x80 + i);
    return '?';
}

std::string PrinterStream(const TRelatorio& trabalho, TModeloImpressora modelo) {
    return modelo == Texto ? StreamTexto(trabalho) : StreamEpson(trabalho);
}

// Maps DOS port names, in either case and with or without the colon, to Linux devices numbered
// from 0: "LPT1:" gives /dev/lp0, "com2" gives /dev/ttyS1. Anything else is returned exactly as
// given and serves as a path.
std::string CaminhoDaPorta(const std::string& porta) {
    std::string nome = rtl::UpperCase(porta);
    if (!nome.empty() && nome.back() == ':') nome.pop_back();
    if (nome == "PRN") return "/dev/lp0";
    if (nome.size() == 4 && nome[3] >= '1' && nome[3] <= '9') {
        const std::string numero(1, static_cast<char>(nome[3] - 1));
        if (nome.starts_with("LPT")) return "/dev/lp" + numero;
        if (nome.starts_with("COM")) return "/dev/ttyS" + numero;
    }
    return porta;
}

void EnviaParaPorta(const std::string& porta, const std::string& bytes) {
    if (porta.empty()) throw rtl::EInOutError("Porta de comunicação não informada");
    const std::string caminho = CaminhoDaPorta(porta);
    // A missing device must not turn into a plain file under /dev.
    const int flags = caminho.starts_with("/dev/") ? O_WRONLY | O_CLOEXEC
                                                   : O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC;
    const int fd = ::open(caminho.c_str(), flags, 0644);
    if (fd < 0)
        throw rtl::EInOutError("Não foi possível abrir a porta " + caminho + ": " + std::strerror(errno));
    try {
        EscreveTudo(fd, bytes, caminho);
    } catch (...) {
        ::close(fd);
        throw;
    }
    // Checked because some write errors are only reported on close.
    if (::close(fd) != 0)
        throw rtl::EInOutError("Erro ao enviar para " + caminho + ": " + std::strerror(errno));
}

void EnviaParaSpooler(const TDestinoImpressao& destino, const std::string& bytes) {
    const std::string comando = destino.ComandoSpooler.empty() ? "lp" : destino.ComandoSpooler;
    std::vector<std::string> args{comando};
    if (!destino.NomeImpressora.empty()) args.insert(args.end(), {"-d", destino.NomeImpressora});
    args.insert(args.end(), {"-o", "raw", "-t", destino.Titulo});
    std::vector<char*> argv;
    // These pointers lead into the strings of args, which must not change or go away before the
    // spawn.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    // entrada feeds the command's standard input, erros brings back its standard error. O_CLOEXEC
    // keeps the original ends out of the child; were it to inherit the write end of its own input,
    // it would never see the end of the job.
    int entrada[2];
    int erros[2];
    if (::pipe2(entrada, O_CLOEXEC) != 0)
        throw rtl::EInOutError(std::string("Erro ao preparar a impressão: ") + std::strerror(errno));
    if (::pipe2(erros, O_CLOEXEC) != 0) {
        ::close(entrada[0]);
        ::close(entrada[1]);
        throw rtl::EInOutError(std::string("Erro ao preparar a impressão: ") + std::strerror(errno));
    }
    posix_spawn_file_actions_t acoes;
    posix_spawn_file_actions_init(&acoes);
    posix_spawn_file_actions_adddup2(&acoes, entrada[0], 0);
    posix_spawn_file_actions_addopen(&acoes, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&acoes, erros[1], 2);
    pid_t pid = 0;
    const int rc = ::posix_spawnp(&pid, comando.c_str(), &acoes, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&acoes);
    ::close(entrada[0]);
    ::close(erros[1]);
    // posix_spawnp returns the error number itself, so the message uses rc and not errno.
    if (rc != 0) {
        ::close(entrada[1]);
        ::close(erros[0]);
        throw rtl::EInOutError("Não foi possível executar " + comando + ": " + std::strerror(rc));
    }

    // A spooler that ends early must not kill the process with SIGPIPE:
    // block it while writing and drop the one it may have raised.
    sigset_t pipe;
    sigset_t anterior;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, &anterior);
    std::string falhaEscrita;
    try {
        EscreveTudo(entrada[1], bytes, comando);
    } catch (const rtl::Exception& e) {
        // Kept rather than thrown, because the signal mask must still be restored, the error
        // output read and the child reaped.
        falhaEscrita = e.Message;
    }
    ::close(entrada[1]);
    sigset_t pendentes;
    int sinal = 0;
    // The pending signal must be taken before the old mask returns; unblocking it first would
    // deliver it.
    if (sigpending(&pendentes) == 0 && sigismember(&pendentes, SIGPIPE) == 1) sigwait(&pipe, &sinal);
    pthread_sigmask(SIG_SETMASK, &anterior, nullptr);

    std::string mensagens;
    char buffer[512];
    for (;;) {
        const ssize_t n = ::read(erros[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        // Past 4096 bytes the text is dropped but reading goes on, so the command cannot block on
        // a full pipe. At most 4095 + 512 = 4607 bytes are kept.
        if (mensagens.size() < 4096) mensagens.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(erros[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    const bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    // Exit code 0 is not enough: a command that stopped reading early may still report success.
    if (ok && falhaEscrita.empty()) return;
    while (!mensagens.empty() && (mensagens.back() == '\n' || mensagens.back() == '\r')) mensagens.pop_back();
    std::string texto = "Erro ao imprimir com " + comando;
    if (!ok)
        texto += WIFEXITED(status) ? " (saída " + std::to_string(WEXITSTATUS(status)) + ")" : " (interrompido)";
    // The command's own words come before the write error, which is often just a broken pipe
    // caused by its exit.
    if (!mensagens.empty()) texto += ": " + mensagens;
    else if (!falhaEscrita.empty()) texto += ": " + falhaEscrita;
    throw rtl::EInOutError(texto);
}

TPrinterSink::TPrinterSink(TDestinoImpressao destino, TModeloImpressora modelo)
    : destino_(std::move(destino)), modelo_(modelo) {}

void TPrinterSink::Output(const TRelatorio& trabalho) {
    // The whole job is encoded before any delivery starts, so an exception while encoding sends
    // nothing to the printer.
    const std::string bytes = PrinterStream(trabalho, modelo_);
    if (destino_.UsaGerenciadorImpr) EnviaParaSpooler(destino_, bytes);
    else EnviaParaPorta(destino_.PortaComunicacao, bytes);
}

}  // namespace textprint
