// The motive dialog of a block or an unblock request: the motive is
// required, must be active and of the dialog's kind, and its text follows.
#include <gtest/gtest.h>

#include "forms/NumEdit.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Person.h"
#include "platform/ui/StdCtrls.h"
#include "products/U_Motivo_Bloqueio.h"
#include "tests/products/FamiliaFixture.h"

using namespace ui;

namespace {

class MotivoBloqueio : public produtostest::TCadastroWebhooks {};

TEST_F(MotivoBloqueio, OnlyAnActiveMotiveOfTheKindCloses) {
    conn_->Execute("INSERT INTO zepra_mat.motivo_bloqueio_material (id_motivo_bloqueio_material, descricao, ativo, tipo) "
                   "VALUES (901, 'AVARIA NA EMBALAGEM', 1, 'B')");
    conn_->Execute("INSERT INTO zepra_mat.motivo_bloqueio_material (id_motivo_bloqueio_material, descricao, ativo, tipo) "
                   "VALUES (902, 'LIBERADO PELA QUALIDADE', 1, 'D')");
    TOwned<TF_Motivo_Bloqueio> f(Create<TF_Motivo_Bloqueio>(nullptr));
    f->tipoMotivo = "B";
    std::string Texto;
    Script.OnModal("F_Motivo_Bloqueio", [&](TForm&) {
        Script.Expect("Atenção! É obrigatório informar o motivo. Por favor verifique!");
        Person::Click(f->B_OK);
        EXPECT_TRUE(f->Visible());
        Script.Expect("Atenção! Motivo não localizado. Por favor verifique!");
        Person::Type(f->edtMotivo, "902\n");
        EXPECT_EQ(f->txtMotivo->Caption(), "");
        // Enter checks the code and, being the OK item's shortcut, closes.
        Person::Type(f->edtMotivo, "901\n");
        Texto = f->txtMotivo->Caption();
    });
    EXPECT_EQ(f->ShowModal(), mrOk);
    EXPECT_EQ(Texto, "AVARIA NA EMBALAGEM");
    EXPECT_EQ(f->edtMotivo->Value(), 901);
    EXPECT_EQ(Script.Pending(), 0);
}

}  // namespace
