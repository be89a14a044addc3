// Bank 001 (Banco do Brasil): the class TbsBanco001 with its check digit, bar-code free
// field, slip display values and file support.
#pragma once

void RegistrarTbsBanco001();
