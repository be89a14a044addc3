// TF_FichaTecnicaCopiar: copies a technical sheet.
