// The list of supported banks, registered in their fixed order the first time
// RegistrarBancos runs (at library load, or at the first lookup).
#include "bankslip/bsBancos.h"

#include "bankslip/bsCob707.h"
#include "bankslip/bsCob237.h"
#include "bankslip/bsCob001.h"
#include "bankslip/bsCob004.h"
#include "bankslip/bsCob275.h"
#include "bankslip/bsCob356.h"
#include "bankslip/bsCob033.h"
#include "bankslip/bsCob341.h"
#include "bankslip/bsCob453.h"
#include "bankslip/bsCob422.h"
#include "bankslip/bsCob399.h"
#include "bankslip/bsCob479.h"
#include "bankslip/bsCob409.h"
#include "bankslip/bsCob347.h"
#include "bankslip/bsCob653.h"
#include "bankslip/bsCob745.h"
#include "bankslip/bsCob748.h"
#include "bankslip/bsCob756.h"
#include "bankslip/bsCob104.h"
#include "bankslip/bsCob246.h"
#include "bankslip/bsCob212.h"
#include "bankslip/bsCob643.h"
#include "bankslip/bsCob224.h"
#include "bankslip/bsCob021.h"
#include "bankslip/bsCob604.h"
#include "bankslip/bsCob329.h"
#include "bankslip/bsCob457.h"

#include <mutex>

// Runs the registration function of each bank unit included above, one after another, behind a
// once-only guard, so callers need not know whether the list is already filled.
void RegistrarBancos()
{
    // Constant-initialised, so the flag is ready even when the call comes during static
    // initialisation at library load.
    static std::once_flag feito;
    // A second thread arriving meanwhile waits here until the whole list is done. If a
    // registration throws, the flag stays unset and the next call starts again from 707, repeating
    // those that had succeeded. Nothing called inside may call RegistrarBancos again, since
    // call_once would wait on itself.
    std::call_once(feito, [] {
        RegistrarTbsBanco707();
        RegistrarTbsBanco237();
        RegistrarTbsBanco001();
        RegistrarTbsBanco004();
        RegistrarTbsBanco275();
        RegistrarTbsBanco356();
        RegistrarTbsBanco033();
        RegistrarTbsBanco341();
        RegistrarTbsBanco453();
        RegistrarTbsBanco422();
        RegistrarTbsBanco399();
        RegistrarTbsBanco479();
        RegistrarTbsBanco409();
        RegistrarTbsBanco347();
        RegistrarTbsBanco653();
        RegistrarTbsBanco745();
        RegistrarTbsBanco748();
        RegistrarTbsBanco756();
        RegistrarTbsBanco104();
        RegistrarTbsBanco246();
        RegistrarTbsBanco212();
        RegistrarTbsBanco643();
        RegistrarTbsBanco224();
        RegistrarTbsBanco021();
        RegistrarTbsBanco604();
        RegistrarTbsBanco329();
        // A new bank needs both its include and a call here; its place among the calls fixes when
        // it registers, and the sequence is not numeric, so sorting it would change the order.
        RegistrarTbsBanco457();
    });
}
