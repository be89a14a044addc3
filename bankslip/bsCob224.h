// Bank 224 (Banco Fibra): the class TbsBanco224 with its check digit, bar-code free
// field, slip display values and file support.
#pragma once

void RegistrarTbsBanco224();
