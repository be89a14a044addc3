// TF_FichaTecnicaDetalheItem: the item dialog of a technical sheet.
