// TF_FichaTecnicaDetalhe: the technical-sheet editor with its item tree.
