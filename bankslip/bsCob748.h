// Bank 748 (Sicredi): the class TbsBanco748 with its check digit, bar-code free
// field, slip display values and file support.
#pragma once

void RegistrarTbsBanco748();
