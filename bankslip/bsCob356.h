// Bank 356 (Banco Real ABN AMRO): the class TbsBanco356 with its check digit, bar-code free
// field, slip display values and file support.
#pragma once

void RegistrarTbsBanco356();
