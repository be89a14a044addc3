// Bank 341 (Itaú): the class TbsBanco341 with its check digit, bar-code free
// field, slip display values and its 400-column remittance and return files.
#pragma once

void RegistrarTbsBanco341();
