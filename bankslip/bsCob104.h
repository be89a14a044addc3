// Bank 104 (Caixa Econômica Federal): the class TbsBanco104 with its check digit, bar-code free
// field, slip display values and file support.
#pragma once

void RegistrarTbsBanco104();
