// Bank 329 (QI SCD): the class TbsBanco329 with its check digit, bar-code free
// field, slip display values and file support.
#pragma once

void RegistrarTbsBanco329();
