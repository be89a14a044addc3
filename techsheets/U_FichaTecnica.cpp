// TF_FichaTecnica: the technical-sheet list.
