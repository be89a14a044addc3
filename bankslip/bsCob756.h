// Bank 756 (Sicoob): the class TbsBanco756 with its check digit, bar-code free
// field, slip display values and file support.
#pragma once

void RegistrarTbsBanco756();
