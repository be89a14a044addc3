// Loads the freight platform's contracts into fresh registries, in the order
// in which the library registers them at load (load service first when it is
// part of the build), and gives them back afterwards.
#pragma once

#include <gtest/gtest.h>

#include "platform/soap/Registry.h"
#include "services/cargomanifest/cargomanifest.h"
#include "services/invoices/invoices.h"
#include "services/transportdocuments/transportdocuments.h"

#if __has_include("services/loads/loads.h")
#include "services/loads/loads.h"
#define FREIGHT_HAS_LOADS 1
#else
#define FREIGHT_HAS_LOADS 0
#endif

namespace freighttest {

inline void LoadContracts() {
    soap::FreeRegistries();
#if FREIGHT_HAS_LOADS
    services::loads::Initialize();
#endif
    services::invoices::Initialize();
    services::transportdocuments::Initialize();
    services::cargomanifest::Initialize();
}

inline void UnloadContracts() {
    services::cargomanifest::Finalize();
    services::transportdocuments::Finalize();
    services::invoices::Finalize();
#if FREIGHT_HAS_LOADS
    services::loads::Finalize();
#endif
    soap::FreeRegistries();
}

class FreightContracts : public ::testing::Test {
protected:
    void SetUp() override { LoadContracts(); }
    void TearDown() override { UnloadContracts(); }
};

}  // namespace freighttest
