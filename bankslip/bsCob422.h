// Bank 422 (Banco Safra): the class TbsBanco422 with its check digit, bar-code free
// field, slip display values and file support.
#pragma once

void RegistrarTbsBanco422();
