// TF_FichaTecnicaDetalheProcesso: a process row of a technical sheet.
