// Bank 479 (Bank Boston): the class TbsBanco479 with its check digit, bar-code free
// field, slip display values and file support.
#pragma once

void RegistrarTbsBanco479();
