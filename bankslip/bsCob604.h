// Bank 604 (Banco Industrial do Brasil): the class TbsBanco604 with its check digit, bar-code free
// field, slip display values and file support.
#pragma once

void RegistrarTbsBanco604();
