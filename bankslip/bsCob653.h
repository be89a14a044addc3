// Bank 653 (Indusval): the class TbsBanco653 with its check digit, bar-code free
// field, slip display values and file support.
#pragma once

void RegistrarTbsBanco653();
