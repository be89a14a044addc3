Begin 
lock table zepra_mat.nota_saida_sequencia in exclusive mode; 
End; 