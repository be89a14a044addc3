// Bank 643 (Banco Pine): the class TbsBanco643 with its check digit, bar-code free
// field, slip display values and file support.
#pragma once

void RegistrarTbsBanco643();
