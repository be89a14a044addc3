// Several hosts (one zepra-host process each) saving different products at
// the same time through the product editor, each a bounded number of times,
// on a database file or a server: the products made ready to save, the
// walks run at once, and what came of them (refused saves, failed hosts,
// each save's time). Used by the module's tests and by the many-hosts
// benchmark.
#pragma once

#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/db/Connection.h"
#include "server/Database.h"
#include "tests/db/RowCopy.h"

namespace hostsaves {

struct Product {
    int Sequencial;
    std::string Codigo;
};

// An EAN-13 bar code of twelve digits and its check digit.
inline std::string Ean13(const std::string& twelve) {
    int sum = 0;
    for (size_t i = 0; i < 12; ++i) sum += (twelve[i] - '0') * (i % 2 ? 3 : 1);
    return twelve + std::to_string((10 - sum % 10) % 10);
}

// Makes count products of the demo database ready for the editor to save
// (a save asks for a bar code, a GTIN row and a language row, which the demo
// leaves out on some): demo products 1001-1008, then copies of 1004 with keys
// and codes of their own (20009, 20010 ...). Returns them in order.
inline std::vector<Product> PrepareProducts(const std::string& database, int count) {
    std::vector<Product> produtos = {{1001, "1001"}, {1002, "1002"}, {1003, "1003"}, {1004, "1004"},
                                     {1005, "123"},  {1006, "1006"}, {1007, "1007"}, {1008, "1008"}};
    auto conn = server::Open(database);
    const std::pair<int, const char*> barras[] = {
        {1004, "7891234510044"}, {1006, "7891234510068"}, {1007, "7891234510075"}, {1008, "7891234510082"}};
    for (const auto& [sequencial, barra] : barras) {
        conn->Execute("UPDATE ZEPRA_VEN.PRODUTO SET CODIGO_BARRA = :BARRA WHERE SEQUENCIAL_PRODUTO = :SEQ",
                      {{"BARRA", barra}, {"SEQ", sequencial}});
        conn->Execute(
            "INSERT INTO ZEPRA_VEN.PRODUTO_EAN (ID_PRODUTO_EAN, SEQUENCIAL_PRODUTO, CODIGO_EAN, PADRAO, DESCRICAO, "
            "QUANTIDADE, CODIGO_EMPRESA) VALUES (:SEQ - 900, :SEQ, :BARRA, '13', 'PEÇA', 1, 1)",
            {{"BARRA", barra}, {"SEQ", sequencial}});
    }
    for (int sequencial = 1004; sequencial <= 1008; ++sequencial)
        conn->Execute(
            "INSERT INTO ZEPRA_VEN.PRODUTO_PCP (ID_PRODUTO_PCP, ID_IDIOMA, SEQUENCIAL_PRODUTO, DESCRICAO, "
            "DESCRICAO_MINISTERIO) VALUES (:SEQ - 900, 1, :SEQ, 'PRODUTO', 'PRODUTO')",
            {{"SEQ", sequencial}});
    if (count > static_cast<int>(produtos.size())) {
        const std::string material =
            dbtest::CopyOf(*conn, "ZEPRA_MAT.MATERIAL", "CODIGO_MATERIAL", 1004,
                           {{"CODIGO_MATERIAL", ":SEQ"}, {"NOME", ":NOME"}, {"DESCRICAO", ":NOME"}});
        const std::string produto =
            dbtest::CopyOf(*conn, "ZEPRA_VEN.PRODUTO", "SEQUENCIAL_PRODUTO", 1004,
                           {{"SEQUENCIAL_PRODUTO", ":SEQ"}, {"CODIGO_PRODUTO", ":SEQ"}, {"CODIGO_MATERIAL", ":SEQ"},
                            {"DESCRICAO", ":NOME"}, {"DESCRICAO_FATURAMENTO", ":NOME"}, {"CODIGO_BARRA", ":BARRA"},
                            {"ID_PRODUTO_EAN", "NULL"}});
        const std::string ean =
            dbtest::CopyOf(*conn, "ZEPRA_VEN.PRODUTO_EAN", "ID_PRODUTO_EAN", 1004 - 900,
                           {{"ID_PRODUTO_EAN", ":SEQ"}, {"SEQUENCIAL_PRODUTO", ":SEQ"}, {"CODIGO_EAN", ":BARRA"}});
        const std::string pcp = dbtest::CopyOf(*conn, "ZEPRA_VEN.PRODUTO_PCP", "ID_PRODUTO_PCP", 1004 - 900,
                                               {{"ID_PRODUTO_PCP", ":SEQ"}, {"SEQUENCIAL_PRODUTO", ":SEQ"}});
        conn->StartTransaction();
        for (int i = static_cast<int>(produtos.size()) + 1; i <= count; ++i) {
            const int sequencial = 20000 + i;
            const std::string barra = Ean13("789123452" + std::to_string(sequencial).substr(2));
            const std::string nome = "PRODUTO " + std::to_string(sequencial);
            conn->Execute(material, {{"SEQ", sequencial}, {"NOME", nome}});
            conn->Execute(produto, {{"SEQ", sequencial}, {"NOME", nome}, {"BARRA", barra}});
            conn->Execute(ean, {{"SEQ", sequencial}, {"BARRA", barra}});
            conn->Execute(pcp, {{"SEQ", sequencial}});
            produtos.push_back({sequencial, std::to_string(sequencial)});
        }
        conn->Commit();
    }
    produtos.resize(static_cast<size_t>(count));
    return produtos;
}

// The description the g-th save of a run tagged tag gives product p.
inline std::string Description(const Product& p, const std::string& tag, int g) {
    return "PRODUTO " + p.Codigo + " GRAVACAO " + tag + "-" + std::to_string(g);
}

struct Outcome {
    int Refused = 0;              // saves answered with the error form or a message box
    int Failed = 0;               // hosts that did not end with 0
    std::vector<double> SaveMs;   // each save's time (timed runs only)
    std::string Output;           // every host's transcript and errors
};

struct Run {
    std::filesystem::path Host, Module;
    std::string Database;
    std::filesystem::path Folder;  // for the walk scripts
    bool Timed = false;            // the hosts' output read line by line as it comes, each save timed
};

// The first hosts of products each save their own product saves times at
// once, locating it in the list and saving a new description in the editor.
inline Outcome SaveAtOnce(const Run& run, const std::vector<Product>& products, int hosts, int saves,
                          const std::string& tag) {
    if (hosts > static_cast<int>(products.size())) throw std::invalid_argument("fewer products than hosts");
    using Clock = std::chrono::system_clock;  // the clock of the sockets' stamps
    struct Child {
        pid_t Pid = -1;
        int Fd = -1;
        std::string Out, Partial;
        Clock::time_point SaveStarted{};
        bool Saving = false;
    };
    std::vector<Child> children(static_cast<size_t>(hosts));
    for (int h = 0; h < hosts; ++h) {
        const Product& p = products[static_cast<size_t>(h)];
        const std::filesystem::path walk = run.Folder / ("grava-" + tag + "-" + std::to_string(h) + ".walk");
        {
            std::ofstream script(walk);
            script << "select F_Produtos.ComboBox1 \"Código Produto\"\nselect F_Produtos.ComboBox2 \"=\"\n";
            for (int g = 1; g <= saves; ++g)
                script << "type F_Produtos.Word_Search \"" << p.Codigo << "\"\n"
                       << "click F_Produtos.btnLocalizar\n"
                       << "dblclick F_Produtos.grdMaterialDBTableView1\n"
                       << "type F_ProdutosDetalhe.DBEdit8 \"" << Description(p, tag, g) << "\"\n"
                       << "click F_ProdutosDetalhe.B_Grava\n";
            script << "close F_Produtos\n";
        }
        std::vector<std::string> args;
        // Timed: the host's standard output by lines, so that each command's
        // echo comes when the command starts.
        if (run.Timed) args = {"stdbuf", "-oL"};
        for (const std::string& a : {run.Host.string(), std::string("products"), std::string("--module"),
                                     run.Module.string(), std::string("--db"), run.Database, std::string("--company"),
                                     std::string("1"), std::string("--headless"), std::string("--script"),
                                     walk.string()})
            args.push_back(a);
        // The host writes into a packet socket that stamps each write with
        // the time it was made, so that a reader that runs late on a busy
        // machine still times the saves as the host made them.
        int fds[2];
        if (::socketpair(AF_UNIX, SOCK_SEQPACKET, 0, fds) != 0) throw std::runtime_error("socketpair");
        const int on = 1;
        ::setsockopt(fds[0], SOL_SOCKET, SO_TIMESTAMP, &on, sizeof on);
        const pid_t pid = ::fork();
        if (pid < 0) throw std::runtime_error("fork");
        if (pid == 0) {
            ::dup2(fds[1], 1);
            ::dup2(fds[1], 2);
            ::close(fds[0]);
            ::close(fds[1]);
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execvp(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(fds[1]);
        children[static_cast<size_t>(h)].Pid = pid;
        children[static_cast<size_t>(h)].Fd = fds[0];
    }
    Outcome outcome;
    // Each save runs from the echo of its click to the echo of the next command.
    const std::string save = "> click F_ProdutosDetalhe.B_Grava";
    auto line = [&](Child& c, const std::string& text, Clock::time_point at) {
        if (c.Saving && text.rfind("> ", 0) == 0) {
            outcome.SaveMs.push_back(std::chrono::duration<double, std::milli>(at - c.SaveStarted).count());
            c.Saving = false;
        }
        if (text == save) {
            c.Saving = true;
            c.SaveStarted = at;
        }
    };
    for (size_t open = children.size(); open > 0;) {
        std::vector<pollfd> polls;
        std::vector<Child*> who;
        for (auto& c : children)
            if (c.Fd >= 0) {
                polls.push_back({c.Fd, POLLIN, 0});
                who.push_back(&c);
            }
        if (::poll(polls.data(), polls.size(), -1) < 0) continue;
        for (size_t i = 0; i < polls.size(); ++i) {
            if (!polls[i].revents) continue;
            Child& c = *who[i];
            static char buffer[1 << 16];
            iovec io{buffer, sizeof buffer};
            alignas(cmsghdr) char control[CMSG_SPACE(sizeof(timeval))];
            msghdr m{};
            m.msg_iov = &io;
            m.msg_iovlen = 1;
            m.msg_control = control;
            m.msg_controllen = sizeof control;
            const ssize_t n = ::recvmsg(c.Fd, &m, 0);
            auto at = Clock::now();
            for (cmsghdr* h = CMSG_FIRSTHDR(&m); h; h = CMSG_NXTHDR(&m, h))
                if (h->cmsg_level == SOL_SOCKET && h->cmsg_type == SCM_TIMESTAMP) {
                    timeval tv;
                    std::memcpy(&tv, CMSG_DATA(h), sizeof tv);
                    at = Clock::time_point(std::chrono::duration_cast<Clock::duration>(
                        std::chrono::seconds(tv.tv_sec) + std::chrono::microseconds(tv.tv_usec)));
                }
            if (n <= 0) {
                ::close(c.Fd);
                c.Fd = -1;
                --open;
                continue;
            }
            c.Out.append(buffer, static_cast<size_t>(n));
            c.Partial.append(buffer, static_cast<size_t>(n));
            for (size_t end; (end = c.Partial.find('\n')) != std::string::npos; c.Partial.erase(0, end + 1))
                line(c, c.Partial.substr(0, end), at);
        }
    }
    const auto ended = Clock::now();
    for (auto& c : children) {
        int status = 0;
        ::waitpid(c.Pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++outcome.Failed;
        // The last save of a host that ended on it.
        if (c.Saving) line(c, "> ", ended);
        // A refused save shows the error form (or a message box); the walk
        // then stops, so a refused host counts once.
        for (const char* recusa : {"\ndialog ", "modal F_Erro"})
            for (size_t at = 0; (at = c.Out.find(recusa, at)) != std::string::npos; ++at) ++outcome.Refused;
        outcome.Output += c.Out;
    }
    if (!run.Timed) outcome.SaveMs.clear();
    return outcome;
}

}  // namespace hostsaves
