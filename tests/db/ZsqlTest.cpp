// The zsql tool: statements from -e and from standard input (one per line,
// or separated by "/" lines), tab-separated results with a header, the
// translation with --translate, and a non-zero exit on a failing statement.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

// What one run of the tool leaves behind: its exit code and all it printed, error output included,
// since the command line joins the two streams.
struct ZsqlRun {
    int Exit;
    std::string Out;
};

// The arguments go to the shell as they are, so a caller quotes its own statements. Input travels
// through a file because popen gives a pipe in one direction only, and that is used for the
// output.
ZsqlRun Zsql(const std::string& args, const std::string& input = "") {
    namespace fs = std::filesystem;
    fs::path in = fs::temp_directory_path() / ("zsql_in_" + std::to_string(::getpid()));
    // The unnamed stream closes at the end of this statement, so the input is on disk before the
    // shell opens it.
    std::ofstream(in) << input;
    std::string cmd = std::string(ZEPRA_BINARY_DIR) + "/bin/zsql " + args + " < " + in.string() + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
    // pclose waits for the tool to end, so the input file is removed only after it has been read.
    int status = pclose(p);
    fs::remove(in);
    return {WEXITSTATUS(status), out};
}

class ZsqlTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running at once apart; TearDown removes the folder,
        // so the next test starts without a database file.
        dir_ = std::filesystem::temp_directory_path() / ("zsql_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        file_ = (dir_ / "z.db").string();
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::filesystem::path dir_;
    std::string file_;
};

TEST_F(ZsqlTest, RunsStatementsAndPrintsResults) {
    ZsqlRun r = Zsql(file_,
                 "CREATE TABLE ZEPRA_MAT.UNIDADE (CODIGO VARCHAR2(3), FATOR NUMBER(10,3), DATA DATE)\n"
                 "INSERT INTO ZEPRA_MAT.UNIDADE VALUES ('KG', 1, TO_DATE('02/01/2024 08:05:09', 'DD/MM/YYYY HH24:MI:SS'))\n"
                 "INSERT INTO ZEPRA_MAT.UNIDADE VALUES ('G', 0.001, NULL)\n"
                 "SELECT CODIGO, FATOR, DATA, NULL VAZIO FROM ZEPRA_MAT.UNIDADE ORDER BY FATOR\n");
    EXPECT_EQ(r.Exit, 0) << r.Out;
    // Ordering by FATOR puts 0.001 before 1, so the row inserted last comes first. A null prints
    // as empty text: G's row ends in two tabs, for DATA and VAZIO.
    EXPECT_EQ(r.Out, "CODIGO\tFATOR\tDATA\tVAZIO\nG\t0.001\t\t\nKG\t1\t02/01/2024 08:05:09\t\n");
}

TEST_F(ZsqlTest, SlashSeparatedStatementsAndExpressionOption) {
    // Line breaks and the block's own semicolons must not end a statement here, only the "/"
    // lines. The block prints nothing, so B's header follows A's row directly.
    ZsqlRun r = Zsql(file_, "SELECT 1 A\n  FROM DUAL\n/\nBEGIN\n  NULL;\nEND;\n/\nSELECT 5/2 B FROM DUAL\n/\n");
    EXPECT_EQ(r.Exit, 0) << r.Out;
    EXPECT_EQ(r.Out, "A\n1\nB\n2.5\n");
    r = Zsql(file_ + " -e \"SELECT 'x' || NULL X FROM DUAL\"");
    // In Oracle a null joined to a text counts as empty, so the result is x and not null.
    EXPECT_EQ(r.Out, "X\nx\n");
}

TEST_F(ZsqlTest, TranslateAndFailure) {
    ZsqlRun r = Zsql(file_ + " --translate -e \"SELECT NVL(A.X, 0) FROM ZEPRA_VEN.T A\"");
    EXPECT_EQ(r.Exit, 0);
    // The schema's dot becomes two underscores, and the unnamed column takes its source text
    // without the space as its heading.
    EXPECT_EQ(r.Out, "SELECT IFNULL(A.X, 0) AS \"NVL(A.X,0)\" FROM ZEPRA_VEN__T AS A\n");
    r = Zsql(file_ + " -e \"SELECT * FROM ZEPRA_VEN.NAO_EXISTE\"");
    EXPECT_NE(r.Exit, 0);
    EXPECT_NE(r.Out.find("ORA-00942"), std::string::npos) << r.Out;
}

TEST_F(ZsqlTest, BindsAsTextAndTheServerPackages) {
    // A bind typed as the screens type it (text) takes the other side's type.
    ZsqlRun r = Zsql(file_ + " -b V=2 -b :D=15/03/2026 -e \"SELECT :V + 1 R, TO_CHAR(TO_DATE(:D) + 1, 'DD/MM') D FROM DUAL\"");
    EXPECT_EQ(r.Exit, 0) << r.Out;
    // The text 2 plus 1 gives 3, and the day after 15/03 is 16/03. The binds are named once
    // without the colon and once with it.
    EXPECT_EQ(r.Out, "R\tD\n3\t16/03\n");
    // The suite's packages answer as they do under the host.
    r = Zsql(file_ + " -e \"BEGIN ZEPRA.PKG_ZEPRA.SET_EMPRESA(7); END;\" -e \"SELECT ZEPRA.PKG_ZEPRA.GET_EMPRESA E FROM DUAL\"");
    EXPECT_EQ(r.Exit, 0) << r.Out;
    // Both -e statements share one session, in order: the second reads the 7 that the first one
    // set.
    EXPECT_EQ(r.Out, "E\n7\n");
    r = Zsql(file_ + " -b V -e \"SELECT 1 FROM DUAL\"");
    // A bind with no "=" and value ends the run with exit code 2.
    EXPECT_EQ(r.Exit, 2);
}

}  // namespace
