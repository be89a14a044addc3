// Bank 409 (Unibanco): the class TbsBanco409 with its check digit, bar-code free
// field, slip display values and file support.
#pragma once

void RegistrarTbsBanco409();
