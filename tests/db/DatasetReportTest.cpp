// A query as the report layer reads it: the row source over any dataset of
// the form model (forms/ReportDataSet.h) walks a TQuery's rows with their
// field kinds, formatted texts and blob bytes.
#include <gtest/gtest.h>

#include "forms/ReportDataSet.h"
#include "platform/db/DBTables.h"
#include "tests/db/Fixture.h"

namespace {

// A query borrows the fixture's connection through a named database component, and the row source
// then reads it by column index alone. The display format and label are set on the query's fields
// after the open, so the source has to pick them up from the fields rather than from the SQL.
TEST(DatasetReportTest, ARowSourceReadsAQuery) {
    ui::TComponent owner(nullptr);
    auto conn = dbtest::FixtureDatabase();
    conn->Execute("UPDATE ZEPRA_VEN.PRODUTO SET FOTO = :F WHERE SEQUENCIAL_PRODUTO = 2",
                  {{"F", db::Value(db::Blob{0x89, 0x00, 0x50})}});
    auto* database = ui::Create<db::TDatabase>(&owner);
    database->SetDatabaseName("Data_Base");
    database->SetHandle(conn.get());
    auto* q = ui::Create<db::TQuery>(&owner);
    q->SetDatabaseName("data_base");
    q->SQL().SetText("SELECT P.CODIGO_PRODUTO, P.DESCRICAO, M.PESO, M.DATA_CADASTRO, P.FOTO FROM ZEPRA_VEN.PRODUTO P, "
                     "ZEPRA_MAT.MATERIAL M WHERE M.CODIGO_MATERIAL = P.CODIGO_MATERIAL ORDER BY 1");
    q->Open();
    q->FieldByName("PESO")->SetDisplayFormat("0.000");
    q->FieldByName("DESCRICAO")->SetDisplayLabel("Descrição");

    TDataSetRowSource source(q);
    ASSERT_EQ(source.FieldCount(), 5);
    EXPECT_EQ(source.DisplayLabel(1), "Descrição");
    EXPECT_EQ(source.FieldKind(2), report::TFieldKind::fkFloat);
    EXPECT_EQ(source.FieldKind(3), report::TFieldKind::fkDateTime);
    EXPECT_EQ(source.FieldKind(4), report::TFieldKind::fkBlob);
    EXPECT_EQ(source.RecordCount(), 2);
    std::vector<std::string> lines;
    for (source.First(); !source.Eof(); source.Next())
        lines.push_back(source.DisplayText(0) + "|" + source.DisplayText(1) + "|" + source.DisplayText(2) + "|" +
                        source.DisplayText(3) + "|" + std::to_string(source.BlobData(4).size()));
    // Weights come out through the field's format with a decimal comma: 1.5 under "0.000" reads
    // "1,500". The first product has no photo and counts 0 bytes; the second has the three bytes
    // written above, and the zero in the middle does not cut the blob short.
    EXPECT_EQ(lines, (std::vector<std::string>{"10|PICANHA KG|1,500|10/01/2024|0", "20|COSTELA KG|2,250|01/12/2023|3"}));
}

}  // namespace
