// Bank 212 (Banco Original): the class TbsBanco212 with its check digit, bar-code free
// field, slip display values and file support.
#pragma once

void RegistrarTbsBanco212();
