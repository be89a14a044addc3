// Bank 033 (Santander): the class TbsBanco033 with its check digit, bar-code free
// field, slip display values and file support.
#pragma once

void RegistrarTbsBanco033();
