// Bank 457 (UY3): the class TbsBanco457 with its check digit, bar-code free
// field, slip display values and file support.
#pragma once

void RegistrarTbsBanco457();
