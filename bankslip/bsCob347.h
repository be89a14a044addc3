// Bank 347 (Sudameris): the class TbsBanco347 with its check digit, bar-code free
// field, slip display values and file support.
#pragma once

void RegistrarTbsBanco347();
