// Text routines of the purchase-invoice print layouts: right-justifying in
// a fixed width, trimming blanks (U+0020 only), repeating a character and
// reducing accented and special characters to plain printable ones.
// Texts are UTF-8; the routines work on their characters.
#pragma once

#include <string>

std::string AlinhaDireita(const std::string& Texto, int Tamanho);
std::string TiraEspacos(const std::string& Texto);
std::string TiraEspacosEsquerda(const std::string& Texto);
std::string TiraEspacosDireita(const std::string& Texto);
std::string ReplicaCaractere(char32_t Caractere, int Quantidade);
std::string RemoveAcentos(const std::string& Texto);
