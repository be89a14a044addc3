// Bank 021 (Banestes): the class TbsBanco021 with its check digit, bar-code free
// field, slip display values and file support.
#pragma once

void RegistrarTbsBanco021();
