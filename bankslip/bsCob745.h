// Bank 745 (Citibank): the class TbsBanco745 with its check digit, bar-code free
// field, slip display values and file support.
#pragma once

void RegistrarTbsBanco745();
