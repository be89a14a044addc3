// Bank 004 (Banco do Nordeste): the class TbsBanco004 with its check digit, bar-code free
// field, slip display values and file support.
#pragma once

void RegistrarTbsBanco004();
