// TF_FichaTecnicaManutencao: replaces a component in many technical sheets at once.
