// Bank 399 (HSBC): the class TbsBanco399 with its check digit, bar-code free
// field, slip display values and file support.
#pragma once

void RegistrarTbsBanco399();
