// Fuzz target of the Oracle-dialect translator: the bytes are a statement,
// translated (tokenizer, parser, every rewrite pass, emitter) against the
// engine's fixture database, whose catalog resolves the suite's tables,
// views, sequences and server functions. A refused statement raises the
// engine's EDbError; anything else (a crash, a sanitizer report, another
// exception, a hang) is a fault. Built with libFuzzer under clang, and
// replayed on the seed corpus by the g++ tests (TranslatorFuzzTest.cpp).
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/db/Connection.h"
#include "tests/db/Fixture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::shared_ptr<db::Connection> conn = dbtest::FixtureDatabase();
    std::string sql(reinterpret_cast<const char*>(data), size);
    try {
        conn->Translate(sql);
    } catch (const db::EDbError&) {
        // A statement the translator refuses, with its message.
    }
    return 0;
}
