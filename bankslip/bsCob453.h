// Bank 453 (Banco Rural): the class TbsBanco453 with its check digit, bar-code free
// field, slip display values and file support.
#pragma once

void RegistrarTbsBanco453();
