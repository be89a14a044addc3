// What freeing a message of the freight contracts frees, and in which order.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ContractSetup.h"

namespace {

namespace cte = services::transportdocuments;
namespace mdfe = services::cargomanifest;

// Records the label of every message object as it is freed.
class FreeLog {
public:
    // The hook is a plain function with no instance of its own, so it reaches the log through the
    // static current_. Only one FreeLog can therefore be active at a time: a second one would take
    // over the recording, and its destructor would end it for both.
    FreeLog() {
        current_ = this;
        soap::TRemotable::DestroyHook = &Hook;
    }
    // The hook goes before current_ is cleared, because Hook dereferences current_ without a
    // check. Each test declares its log first, so it is destroyed last, after every owner declared
    // later.
    ~FreeLog() {
        soap::TRemotable::DestroyHook = nullptr;
        current_ = nullptr;
    }
    // Labels are keyed by address and stay after the object is freed. An object that Make later
    // creates at the same address overwrites the old label.
    template <class T>
    std::unique_ptr<T> Make(const std::string& label) {
        auto p = std::make_unique<T>();
        labels_[p.get()] = label;
        return p;
    }
    const std::vector<std::string>& Order() const { return order_; }

private:
    static void Hook(const soap::TRemotable* object) {
        // An object not created through Make is logged as "?", so an unexpected free shows up in
        // the compared order instead of passing unnoticed.
        auto it = current_->labels_.find(object);
        current_->order_.push_back(it == current_->labels_.end() ? "?" : it->second);
    }
    static inline FreeLog* current_ = nullptr;
    std::map<const soap::TRemotable*, std::string> labels_;
    std::vector<std::string> order_;
};

TEST(FreightMessageOwnership, VehicleFreesItsListsDepthFirstThenItsObjects) {
    FreeLog log;
    auto trailer1 = log.Make<cte::Veiculo2>("trailer1");
    {
        // The list gives up its elements in the move, so leaving this block adds nothing to the
        // log.
        cte::ArrayOfVeiculo own;
        own.push_back(log.Make<cte::Veiculo2>("trailer1a"));
        trailer1->AssignReboques(std::move(own));
    }
    auto modelo = log.Make<cte::Modelo2>("model");
    modelo->AssignMarca(log.Make<cte::Marca2>("brand"));

    auto v = log.Make<cte::Veiculo2>("vehicle");
    {
        cte::ArrayOfAnexo a;
        a.push_back(log.Make<cte::Anexo2>("attachment"));
        v->AssignAnexos(std::move(a));
        cte::ArrayOfEquipamento e;
        e.push_back(log.Make<cte::Equipamento2>("equipment"));
        v->AssignEquipamentos(std::move(e));
        cte::ArrayOfMotorista d;
        d.push_back(log.Make<cte::Motorista4>("driver"));
        v->AssignMotoristas(std::move(d));
        cte::ArrayOfVeiculo t;
        t.push_back(std::move(trailer1));
        t.push_back(nullptr);   // a null slot frees nothing
        t.push_back(log.Make<cte::Veiculo2>("trailer2"));
        v->AssignReboques(std::move(t));
    }
    v->AssignTransportador(log.Make<cte::Empresa2>("carrier"));
    v->AssignModelo(std::move(modelo));
    v->AssignCentroResultado(log.Make<cte::CentroResultado4>("centre"));
    v.reset();
    // Owned objects come before their owner: trailer1a before trailer1, brand before model, and
    // the vehicle last. The single objects do not follow the order of assignment: the carrier was
    // assigned first and is freed after the centre and the model.
    EXPECT_EQ(log.Order(), (std::vector<std::string>{"attachment", "equipment", "driver", "trailer1a", "trailer1",
                                                     "trailer2", "centre", "brand", "model", "carrier", "vehicle"}));
}

TEST(FreightMessageOwnership, ManualManifestFreesItsListsInMemberOrderAndTheVehicleLast) {
    FreeLog log;
    auto m = log.Make<mdfe::MDFeManual2>("manual");
    mdfe::ArrayOfCIOT ciot;
    ciot.push_back(log.Make<mdfe::CIOT2>("ciot1"));
    ciot.push_back(log.Make<mdfe::CIOT2>("ciot2"));
    m->AssignListaCIOT(std::move(ciot));
    mdfe::ArrayOfValePedagio vp;
    vp.push_back(log.Make<mdfe::ValePedagio2>("voucher"));
    m->AssignListaValePedagio(std::move(vp));
    mdfe::ArrayOfMotorista d;
    d.push_back(log.Make<mdfe::Motorista2>("driver"));
    m->AssignMotoristas(std::move(d));
    // These are plain numbers, not message objects, so they add no entry to the expected order.
    m->AssignProtocolosDasCargas({7, 8});
    m->AssignVeiculo(log.Make<mdfe::Veiculo2>("vehicle"));
    // An element-class object frees what its complex class owns.
    auto page = log.Make<mdfe::PaginacaoOfMDFeUBGeyIFJ>("page");
    mdfe::ArrayOfMDFe items;
    items.push_back(log.Make<mdfe::MDFe2>("mdfe"));
    page->AssignItens(std::move(items));

    // The manifest is freed before the page, so the page's two entries must follow all of the
    // manifest's.
    m.reset();
    page.reset();
    EXPECT_EQ(log.Order(), (std::vector<std::string>{"ciot1", "ciot2", "voucher", "driver", "vehicle", "manual",
                                                     "mdfe", "page"}));
}

}  // namespace
